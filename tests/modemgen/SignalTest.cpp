// SIGINT, SIGTERM and SIGHUP during the modem probe: vorngen ends by the
// signal, in a scripted run and on a terminal alike, and the serial device
// gets back the settings it had before.
#include "support/ToolHarness.h"
#include "tools/modemsim/ModemSimulator.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace vorn::testing {
namespace {

using namespace std::chrono_literals;
using modemsim::ModemSimulator;

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetospeed(&a) == cfgetospeed(&b);
}

enum class Mode { Scripted, Terminal };

// Starts vorngen on COM1 = the modem's device, scripted (on the virtual clock)
// or on a pseudo-terminal of its own; `master` is the terminal's other side.
pid_t StartVorngen(Mode mode, const ScratchDirectory& scratch, const std::string& device, int& master) {
    scratch.WriteFile(".keys", "<Enter><mouse 1 456 120>");
    const std::string keys = (scratch.Path() / ".keys").string();
    const std::string snapshot = (scratch.Path() / ".snapshot").string();
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    master = -1;
    const pid_t pid = mode == Mode::Terminal ? ::forkpty(&master, nullptr, nullptr, &size) : ::fork();
    if (pid == 0) {
        ::setenv("VORN_COM1", device.c_str(), 1);
        ::unsetenv("VORN_SCRIPT_CLOCK");
        if (mode == Mode::Scripted) {
            ::setenv("VORN_KEY_SCRIPT", keys.c_str(), 1);
            ::setenv("VORN_SNAPSHOT", snapshot.c_str(), 1);
        } else {
            ::unsetenv("VORN_KEY_SCRIPT");
            ::unsetenv("VORN_SNAPSHOT");
            ::setenv("TERM", "xterm-256color", 1);
        }
        ::execl(VORNGEN_PROGRAM, VORNGEN_PROGRAM, "1", "0", "1", "VORNRUN", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Keeps the terminal's output flowing until the child ends or `bound` passes.
std::optional<int> WaitForExit(pid_t pid, int master, std::chrono::seconds bound) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < giveUp) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (master >= 0) {
            pollfd entry{master, POLLIN, 0};
            char buffer[4096];
            if (::poll(&entry, 1, 10) > 0 && ::read(master, buffer, sizeof buffer) < 0) {}
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
}

void SignalDuringTheProbe(Mode mode) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDirectory scratch;
        ModemSimulator modem;
        const termios before = modem.DeviceSettings();
        int master = -1;
        const pid_t pid = StartVorngen(mode, scratch, modem.DevicePath(), master);
        ASSERT_GT(pid, 0);
        if (mode == Mode::Terminal) {
            // Continue on the modem check screen, once the program is up to read it.
            std::this_thread::sleep_for(300ms);
            ASSERT_EQ(::write(master, "\r", 1), 1);
        }
        // Well into the probe: atv1 and two fragments have gone out, a second apart.
        const bool probing = modem.WaitForCommands(3, 30s);
        ::kill(pid, signal);
        const auto code = WaitForExit(pid, master, 30s);
        if (master >= 0) ::close(master);
        ASSERT_TRUE(probing) << "the probe ran in real time";
        ASSERT_TRUE(code.has_value()) << "vorngen ended";
        EXPECT_EQ(*code, 128 + signal);
        EXPECT_TRUE(SameSettings(modem.DeviceSettings(), before)) << "the device's settings are put back";
        EXPECT_FALSE(scratch.Exists("modem.cfg"));
    }
}

TEST(VorngenSignals, InAScriptedRunTheProbeEndsAndTheDeviceIsRestored) { SignalDuringTheProbe(Mode::Scripted); }

TEST(VorngenSignals, OnATerminalTheProbeEndsAndTheDeviceIsRestored) { SignalDuringTheProbe(Mode::Terminal); }

}  // namespace
}  // namespace vorn::testing
