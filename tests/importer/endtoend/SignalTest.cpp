// vornpwi ended by SIGINT, SIGTERM or SIGHUP in the middle of an import, in a
// scripted run and on a terminal: the unfinished work copy goes, the user's
// PWAD stays as it was.
#include "frame/CommandLine.h"
#include "support/ToolHarness.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace vorn::testing;

// Scripted hands the keys over in a file and opens no terminal, so `master` stays -1. Terminal
// runs the program on a pseudo-terminal and types the keys there.
enum class Mode { Scripted, Terminal };

// The import of the sample pauses two seconds after it renames E1M1, its work
// copy made: the signal comes then.
void SignalDuringTheImport(Mode mode) {
    const std::string keys = "e1m1.wad<Enter>3<Enter>1<Enter>";
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDirectory directory;
        directory.WriteFile("vornpwi.dat", ReadWholeFile(SourcePath("data/vornpwi.dat")));
        const std::string original = ReadWholeFile(SourcePath("data/samples/e1m1.wad"));
        directory.WriteFile("e1m1.wad", original);
        directory.WriteFile("keys", keys);
        const std::string keyword(vorn::frame::LaunchKeyword());
        // A new pseudo-terminal has no rows or columns until it is given a size.
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        int master = -1;
        const pid_t child = mode == Mode::Terminal ? ::forkpty(&master, nullptr, nullptr, &size) : ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The scripted run uses the real clock so that the pause lasts long enough for the
            // signal to fall into it. The terminal run drops the script settings, which it could
            // inherit from the environment of the test.
            if (mode == Mode::Scripted) {
                ::setenv("VORN_KEY_SCRIPT", "keys", 1);
                ::setenv("VORN_SNAPSHOT", "snapshot", 1);
                ::setenv("VORN_SCRIPT_CLOCK", "real", 1);
            } else {
                ::unsetenv("VORN_KEY_SCRIPT");
                ::unsetenv("VORN_SNAPSHOT");
                ::setenv("TERM", "xterm-256color", 1);
            }
            ::execl(VORNPWI_PROGRAM, VORNPWI_PROGRAM, keyword.c_str(), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        std::string output;
        // On a terminal the output has to be read while waiting, or the program would block once
        // the terminal's buffer is full. A failed read, as after the program has ended, adds
        // nothing.
        auto pump = [&](std::chrono::milliseconds wait) {
            if (master < 0) return std::this_thread::sleep_for(wait);
            pollfd entry{master, POLLIN, 0};
            char buffer[4096];
            if (::poll(&entry, 1, static_cast<int>(wait.count())) > 0) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
            }
        };
        // Asks `done` before each wait, so a condition that already holds costs no time, and gives
        // up after 20 seconds.
        auto until = [&](const std::function<bool()>& done) {
            for (auto giveUp = std::chrono::steady_clock::now() + 20s; !done();) {
                if (std::chrono::steady_clock::now() > giveUp) return false;
                pump(10ms);
            }
            return true;
        };
        if (mode == Mode::Terminal) {
            ASSERT_TRUE(until([&] { return output.find("PWAD to Import") != std::string::npos; }));
            // Typed only once the prompt is on the screen. The carriage returns stand for Enter:
            // 9, 2 and 2 bytes make 13.
            ASSERT_EQ(::write(master, "e1m1.wad\r3\r1\r", 13), 13);
        }
        // Only noted here and asserted after the child has been waited for, since an assertion
        // that fails returns at once and would leave the program running.
        const bool copied = until([&] { return directory.Exists("vornwork.wad"); });
        pump(300ms);
        ::kill(child, signal);
        int status = 0;
        // WNOHANG makes waitpid return 0 while the program still runs. Once it returns the child,
        // `status` is set and the process must not be waited for or killed again.
        const bool ended = until([&] { return ::waitpid(child, &status, WNOHANG) == child; });
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        if (master >= 0) ::close(master);
        ASSERT_TRUE(copied) << "the import made its work copy";
        ASSERT_TRUE(ended);
        ASSERT_TRUE(WIFEXITED(status));
        // The program has to catch the signal and exit by itself, with 130 for SIGINT (2), 143 for
        // SIGTERM (15) and 129 for SIGHUP (1).
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_FALSE(directory.Exists("vornwork.wad")) << "the unfinished work copy is removed";
        EXPECT_EQ(directory.ReadFile("e1m1.wad"), original);
        for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".vorn")) << entry.path();
        }
    }
}

TEST(VornpwiSignals, InAScriptedRunTheWorkCopyIsRemovedAndThePwadKept) { SignalDuringTheImport(Mode::Scripted); }

TEST(VornpwiSignals, OnATerminalTheWorkCopyIsRemovedAndThePwadKept) { SignalDuringTheImport(Mode::Terminal); }

}  // namespace
