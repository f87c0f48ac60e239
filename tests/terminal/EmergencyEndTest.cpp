// A second ending signal ends the process at once, without the unwinding that
// puts things right: it must still give a serial device its settings back and
// remove the suite's unfinished file, and leave a finished one alone.
#include "platform/EmergencyRestore.h"
#include "platform/FileSystem.h"
#include "platform/terminal/Signals.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

namespace {

using namespace vorn::platform;

TEST(EmergencyEnd, ASecondSignalStillRestoresTheDeviceAndRemovesOnlyTheUnfinishedFile) {
    vorn::testing::ScratchDirectory scratch;
    int master = -1;
    int device = -1;
    ASSERT_EQ(::openpty(&master, &device, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(device, &before), 0);
    scratch.WriteFile("vornwork.wad", "converted part-way");
    scratch.WriteFile("done.wad", "finished");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SignalCatcher signals;
        FileSystem files;
        files.NoteUnfinished("vornwork.wad");
        files.NoteUnfinished("done.wad");
        files.NoteFinished("done.wad");
        // As the serial kit opens a port: the settings noted, then the device made raw.
        NoteDeviceSettings(device, before);
        termios raw = before;
        ::cfmakeraw(&raw);
        ::tcsetattr(device, TCSANOW, &raw);
        ::raise(SIGTERM);  // noted, for the next wait
        ::raise(SIGTERM);  // the emergency end
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_FALSE(scratch.Exists("vornwork.wad"));
    EXPECT_EQ(scratch.ReadFile("done.wad"), "finished");
    termios after{};
    ASSERT_EQ(::tcgetattr(device, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    ::close(device);
    ::close(master);
}

}  // namespace
