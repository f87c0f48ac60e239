// The terminal machine on a real pseudo-terminal: the probe program runs in
// it, keys go in as the terminal would send them, and what it draws comes out.
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous, for loaded machines and sanitizer builds; no test waits for it unless it fails.
constexpr auto Patience = 20s;

// How xterm-256color and xterm-mono leave the alternate screen.
const std::string Rmcup[] = {"\x1B[?1049l", "\x1B[?47l"};
const std::string CursorVisible = "\x1B[?25h";
const std::string MouseOn = "\x1B[?1006h";
const std::string MouseOff = "\x1B[?1000l";

// The probe running on the slave side of a pseudo-terminal of the given size.
class PtyProbe {
public:
    PtyProbe(const std::string& logPath, int rows, int columns, const std::string& term = "xterm-256color",
             const std::map<std::string, std::string>& environment = {}) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        pid = ::forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            ::setenv("TERM", term.c_str(), 1);
            // No locale at all, as in a bare environment: the glyphs must still come out as UTF-8.
            ::setenv("LC_ALL", "C", 1);
            ::unsetenv("VORN_KEY_SCRIPT");
            ::unsetenv("VORN_SNAPSHOT");
            // The pseudo-terminal is the test's own, not a multiplexer's, whatever the test runs in.
            ::unsetenv("TMUX");
            ::unsetenv("STY");
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            ::execl(VORN_TERMINAL_PROBE, VORN_TERMINAL_PROBE, logPath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    ~PtyProbe() {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (master >= 0) ::close(master);
    }

    bool Started() const { return pid > 0; }
    const std::string& Output() const { return output; }

    // Reads what the program writes until `done` holds; false when it never does.
    bool Until(const std::function<bool()>& done) {
        const auto giveUp = Clock::now() + Patience;
        while (!done()) {
            if (Clock::now() > giveUp) return false;
            Read(10ms);
        }
        return true;
    }

    bool UntilOutputHas(const std::string& text) {
        return Until([&] { return output.find(text) != std::string::npos; });
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    void Resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ::ioctl(master, TIOCSWINSZ, &size);  // the kernel tells the program by SIGWINCH
    }

    void Signal(int signal) { ::kill(pid, signal); }

    // The exit code, or 128 + the signal that killed it; none when it does not
    // end. `meanwhile` is done again and again until it ends.
    std::optional<int> WaitForExit(const std::function<void()>& meanwhile = {}) {
        Until([&] {
            if (meanwhile) meanwhile();
            int raw;
            if (::waitpid(pid, &raw, WNOHANG) == pid) status = raw;
            return status.has_value();
        });
        Read(0ms);
        if (!status) return std::nullopt;
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
    }

private:
    void Read(std::chrono::milliseconds wait) {
        pollfd entry{master, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(wait.count())) <= 0) return;
        char buffer[65536];
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
    }

    int master = -1;
    pid_t pid = -1;
    std::optional<int> status;
    std::string output;
};

class TerminalPty : public ::testing::Test {
protected:
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream in(scratch.ReadFile("probe.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Sends the bytes and returns the line the probe logs for them.
    std::string KeyFor(PtyProbe& probe, const std::string& bytes) {
        const std::size_t before = LogLines().size();
        probe.Send(bytes);
        if (!probe.Until([&] { return LogLines().size() > before; })) return "(nothing arrived)";
        return LogLines()[before];
    }

    std::string LogPath() const { return (scratch.Path() / "probe.log").string(); }

    vorn::testing::ScratchDirectory scratch;
};

// What follows the last ncurses restore: the final screen printed on the normal screen.
std::string AfterRestore(const std::string& output) {
    for (const auto& rmcup : Rmcup) {
        if (auto at = output.rfind(rmcup); at != std::string::npos) return output.substr(at);
    }
    return {};
}

TEST_F(TerminalPty, KeysArriveWithThePcCodes) {
    PtyProbe probe(LogPath(), 25, 80);
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C")) << "the box's title, drawn as UTF-8";

    struct Case {
        const char* name;
        std::string bytes;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"Up, CSI form", "\x1B[A", "extended 72"},
        {"Down, SS3 form", "\x1BOB", "extended 80"},
        {"PgDn", "\x1B[6~", "extended 81"},
        {"Del", "\x1B[3~", "extended 83"},
        {"F1", "\x1BOP", "extended 59"},
        {"F10", "\x1B[21~", "extended 68"},
        {"Enter as CR", "\r", "ordinary 13"},
        {"Enter as LF", "\n", "ordinary 13"},
        {"Backspace as DEL", "\x7F", "ordinary 8"},
        {"UTF-8 e acute", "\xC3\xA9", "ordinary 130"},
        {"Ctrl-Z is a key, not a suspend", "\x1A", "ordinary 26"},
        {"Ctrl-V is a key, not a literal-next", "\x16", "ordinary 22"},
        {"Esc alone, with nothing behind it", "\x1B", "ordinary 27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyFor(probe, c.bytes), c.logged);
    }
    EXPECT_EQ(probe.Output().find('\a'), std::string::npos);
    KeyFor(probe, "g");
    EXPECT_TRUE(probe.UntilOutputHas("\a")) << "the beep is the BEL character";
    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

TEST_F(TerminalPty, PaletteRegisterShowsItsEgaColour) {
    PtyProbe probe(LogPath(), 25, 80);
    // The probe sets register 1 to EGA 16, a dark green; PC colour 1, blue, is the terminal's colour 4.
    ASSERT_TRUE(probe.UntilOutputHas("\x1B]4;4;rgb:00/55/00"));
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
    EXPECT_NE(probe.Output().find("\x1B]104"), std::string::npos) << "the terminal's own colours given back";
}

TEST_F(TerminalPty, MouseReportsReachTheDriver) {
    PtyProbe probe(LogPath(), 25, 80);
    ASSERT_TRUE(probe.UntilOutputHas(MouseOn));
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
    EXPECT_EQ(KeyFor(probe, "m"), "ordinary 109");
    probe.Until([&] { return LogLines().size() >= 2; });
    EXPECT_EQ(LogLines().back(), "mouse 0 0 0") << "no button down before any report";

    // Left button pressed on row 6, column 11, then released.
    KeyFor(probe, "\x1B[<0;11;6Mm");
    probe.Until([&] { return LogLines().size() >= 4; });
    EXPECT_EQ(LogLines().back(), "mouse 1 80 40");
    KeyFor(probe, "\x1B[<0;11;6mm");
    probe.Until([&] { return LogLines().size() >= 6; });
    EXPECT_EQ(LogLines().back(), "mouse 0 80 40");

    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
    EXPECT_NE(probe.Output().find(MouseOff), std::string::npos) << "mouse reports switched off at the end";
}

TEST_F(TerminalPty, TooSmallTerminalShowsMessageUntilResized) {
    PtyProbe probe(LogPath(), 10, 40);
    ASSERT_TRUE(probe.UntilOutputHas("needs a terminal of at least"));
    ASSERT_TRUE(probe.UntilOutputHas("This one is 40 x 10."));
    ASSERT_TRUE(probe.UntilOutputHas("press Ctrl+C or Esc"));
    EXPECT_EQ(probe.Output().find("\u2524Keys\u251C"), std::string::npos) << "no garbled screen behind it";

    // A key typed meanwhile does nothing unseen; the notice comes again instead.
    auto notices = [&] {
        std::size_t count = 0;
        for (auto at = probe.Output().find("40 x 10"); at != std::string::npos;
             at = probe.Output().find("40 x 10", at + 1)) {
            ++count;
        }
        return count;
    };
    const std::size_t before = notices();
    probe.Send("q");
    ASSERT_TRUE(probe.Until([&] { return notices() > before; })) << "the key was answered by the notice";

    probe.Resize(25, 80);
    EXPECT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C")) << "drawn once the terminal is big enough";
    EXPECT_EQ(KeyFor(probe, "x"), "ordinary 120");
    EXPECT_EQ(LogLines().size(), 1u) << "the q typed while hidden never arrived";
    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

TEST_F(TerminalPty, EscEndsTheProgramWhileTheNoticeShows) {
    PtyProbe probe(LogPath(), 20, 70);
    ASSERT_TRUE(probe.UntilOutputHas("This one is 70 x 20."));
    probe.Send("\x1B");
    EXPECT_EQ(probe.WaitForExit(), 130) << "ended as Ctrl-C ends it";
    EXPECT_NE(AfterRestore(probe.Output()), "") << "the terminal handed back";
    EXPECT_TRUE(LogLines().empty()) << "the Esc never reached the program";
}

// 80 x 24, the size of a new xterm: the terminal is asked for 25 rows; when it
// keeps 24, the view shows the rows in use and follows a write to row 25, and
// a click names the screen row under the pointer.
TEST_F(TerminalPty, TwentyFourRowsShowTheRowsInUse) {
    PtyProbe probe(LogPath(), 24, 80);
    ASSERT_TRUE(probe.UntilOutputHas("\x1B[8;25;80t")) << "the xterm window-size request";
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C")) << "the screen, not the notice";
    EXPECT_EQ(probe.Output().find("needs a terminal"), std::string::npos);
    EXPECT_EQ(KeyFor(probe, "r"), "ordinary 114");
    EXPECT_TRUE(probe.UntilOutputHas("the key bar on row 25"));
    // The view now starts at screen row 2: terminal row 6 is screen row 7.
    KeyFor(probe, "\x1B[<0;11;6Mm");
    probe.Until([&] { return LogLines().size() >= 3; });
    EXPECT_EQ(LogLines().back(), "mouse 1 80 48");
    probe.Resize(25, 80);
    EXPECT_EQ(KeyFor(probe, "x"), "ordinary 120");
    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

// Inside tmux or screen the request would reach the outer terminal: none is
// sent, and the 24 rows in use are shown all the same.
TEST_F(TerminalPty, UnderAMultiplexerNoSizeRequestIsSent) {
    for (const char* multiplexer : {"TMUX", "STY"}) {
        SCOPED_TRACE(multiplexer);
        PtyProbe probe(LogPath(), 24, 80, "xterm-256color", {{multiplexer, "set by the multiplexer"}});
        ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
        EXPECT_EQ(KeyFor(probe, "x"), "ordinary 120");
        probe.Send("q");
        EXPECT_EQ(probe.WaitForExit(), 0);
        EXPECT_EQ(probe.Output().find("\x1B[8;25;80t"), std::string::npos) << "no window-size request";
    }
}

TEST_F(TerminalPty, ATerminalThatReportsNoSizeStillWorks) {
    PtyProbe probe(LogPath(), 0, 0);
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C")) << "its terminfo size stands in for it";
    EXPECT_EQ(KeyFor(probe, "x"), "ordinary 120");
    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

TEST_F(TerminalPty, EverySignalEndingRestoresTheTerminalAndLeavesTheScreen) {
    struct Case {
        const char* name;
        std::function<void(PtyProbe&)> end;
        int exitCode;
    };
    std::vector<Case> cases = {
        {"SIGTERM", [](PtyProbe& p) { p.Signal(SIGTERM); }, 143},
        {"SIGHUP", [](PtyProbe& p) { p.Signal(SIGHUP); }, 129},
        {"SIGINT", [](PtyProbe& p) { p.Signal(SIGINT); }, 130},
        {"Ctrl-C typed", [](PtyProbe& p) { p.Send("\x03"); }, 130},
    };
    for (const int signal : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF}) {
        cases.push_back({sigabbrev_np(signal), [signal](PtyProbe& p) { p.Signal(signal); }, 128 + signal});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProbe probe(LogPath(), 25, 80);
        ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
        c.end(probe);
        EXPECT_EQ(probe.WaitForExit(), c.exitCode);
        const std::string restored = AfterRestore(probe.Output());
        ASSERT_FALSE(restored.empty()) << "the normal screen is back";
        EXPECT_NE(restored.find(CursorVisible), std::string::npos);
        EXPECT_NE(restored.find("\u250C\u2524Keys\u251C\u2500"), std::string::npos) << "the last screen stays";
        EXPECT_NE(probe.Output().find(MouseOff), std::string::npos);
    }
}

// kill -TSTP from outside: mouse reports go off with the other modes before
// the stop, and come back after it, so a stopped program leaves no mouse
// reporting on the user's shell.
TEST_F(TerminalPty, AStopFromOutsideTurnsMouseReportsOffAndOnAgain) {
    PtyProbe probe(LogPath(), 25, 80);
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
    const std::size_t before = probe.Output().size();
    auto after = [&](const std::string& text, std::size_t from) { return probe.Output().find(text, from); };
    // The curses library ignores a stop while it draws, so it is sent until it
    // is seen; continued only then, since a SIGCONT sent with it would cancel it.
    ASSERT_TRUE(probe.Until([&] {
        const auto off = after(MouseOff, before);
        if (off == std::string::npos) {
            probe.Signal(SIGTSTP);
            return false;
        }
        probe.Signal(SIGCONT);
        return after(MouseOn, off) != std::string::npos;
    })) << "off, then on";
    const auto off = after(MouseOff, before);
    bool modesBackBetween = false;
    for (const auto& rmcup : Rmcup) modesBackBetween |= after(rmcup, off) < after(MouseOn, off);
    EXPECT_TRUE(modesBackBetween) << "the normal screen came back while stopped";
    EXPECT_EQ(KeyFor(probe, "x"), "ordinary 120") << "keys still arrive after the stop";
    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

// A tool stuck in work never reaches a wait: the first signal is only noted,
// a second one restores the terminal and ends the process at once.
TEST_F(TerminalPty, SecondSignalEndsABusyProgram) {
    PtyProbe probe(LogPath(), 25, 80);
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
    EXPECT_EQ(KeyFor(probe, "w"), "ordinary 119");
    // Signals of one kind sent at once may merge into one; so send until it ends.
    EXPECT_EQ(probe.WaitForExit([&] { probe.Signal(SIGTERM); }), 143);
    const std::string restored = AfterRestore(probe.Output());
    ASSERT_FALSE(restored.empty()) << "the normal screen is back";
    EXPECT_NE(restored.find(CursorVisible), std::string::npos);
    EXPECT_NE(probe.Output().find(MouseOff), std::string::npos);
}

// Screen changes look for signals only every so often, but a program that
// writes without end still ends at the first one.
TEST_F(TerminalPty, OneSignalEndsAProgramThatKeepsWriting) {
    PtyProbe probe(LogPath(), 25, 80);
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
    EXPECT_EQ(KeyFor(probe, "n"), "ordinary 110");
    ASSERT_TRUE(probe.UntilOutputHas("MESSAGE"));
    probe.Signal(SIGTERM);
    EXPECT_EQ(probe.WaitForExit(), 143);
    const std::string restored = AfterRestore(probe.Output());
    ASSERT_FALSE(restored.empty()) << "the normal screen is back";
    EXPECT_NE(restored.find(CursorVisible), std::string::npos);
}

TEST_F(TerminalPty, FatalReportEndsWithTheTerminalRestored) {
    PtyProbe probe(LogPath(), 25, 80);
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
    EXPECT_EQ(KeyFor(probe, "f"), "ordinary 102");
    probe.Send("x");  // the report's key
    EXPECT_EQ(probe.WaitForExit(), 1);
    const std::string restored = AfterRestore(probe.Output());
    EXPECT_NE(restored.find("Disk full"), std::string::npos);
    EXPECT_NE(restored.find("Hit any key to return to system"), std::string::npos);
}

// 5000 writes that each change every cell of 23 rows: shown one by one they
// would send the terminal more than 9 MB. At a bounded rate a few hundred
// showings at most fit even in a slow run.
TEST_F(TerminalPty, BurstOfWritesIsShownAtABoundedRate) {
    PtyProbe probe(LogPath(), 25, 80);
    ASSERT_TRUE(probe.UntilOutputHas("\u2524Keys\u251C"));
    const std::size_t before = probe.Output().size();
    probe.Send("b");
    ASSERT_TRUE(probe.Until([&] { return LogLines().size() >= 2; }));
    EXPECT_EQ(LogLines().back(), "burst done");
    ASSERT_TRUE(probe.UntilOutputHas("screens done"));
    EXPECT_LT(probe.Output().size() - before, 1'000'000u);
    probe.Send("q");
    EXPECT_EQ(probe.WaitForExit(), 0);
}

// The final screen in each kind of terminal: colours nearest to the palette in
// effect (register 1 shows EGA 16, a dark green), bold where only eight
// colours are, plain text where none are.
TEST_F(TerminalPty, FinalScreenSuitsTheTerminalType) {
    struct Case {
        std::string term;
        std::string boxTop;
    };
    const std::vector<Case> cases = {
        {"xterm-256color", "\x1B[0;97;42m\u250C\u2524Keys\u251C"},
        {"xterm", "\x1B[0;1;37;42m\u250C\u2524Keys\u251C"},
        {"xterm-mono", "         \u250C\u2524Keys\u251C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PtyProbe probe(LogPath(), 25, 80, c.term);
        ASSERT_TRUE(probe.UntilOutputHas("Keys"));
        probe.Send("q");
        EXPECT_EQ(probe.WaitForExit(), 0);
        EXPECT_NE(AfterRestore(probe.Output()).find(c.boxTop), std::string::npos);
    }
}

// A terminal that cannot place the cursor would show a blank screen: it is
// refused like an unknown one, with a message and exit code 2, before any
// output of the program.
TEST_F(TerminalPty, TerminalsWithoutCursorAddressingAreRefusedLikeUnknownOnes) {
    for (const char* term : {"dumb", "no-such-terminal-type", ""}) {
        SCOPED_TRACE(term);
        PtyProbe probe(LogPath(), 25, 80, term);
        EXPECT_EQ(probe.WaitForExit(), 2);
        EXPECT_NE(probe.Output().find(std::string("cannot use the terminal type ") + term), std::string::npos)
            << probe.Output();
        EXPECT_EQ(probe.Output().find("Keys"), std::string::npos) << "the program never ran";
    }
}

}  // namespace
