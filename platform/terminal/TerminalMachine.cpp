// The real machine: ncurses started, the tool run on the terminal's devices,
// and the terminal handed back with the last screen left in it.
#include "platform/terminal/TerminalMachine.h"

#include "platform/terminal/FinalScreen.h"
#include "platform/terminal/Presenter.h"
#include "platform/terminal/ScreenSize.h"
#include "platform/terminal/Signals.h"
#include "platform/terminal/TerminalInput.h"
#include "platform/terminal/TypedAhead.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>

#define NCURSES_NOMACROS
#include <curses.h>

namespace vorn::platform {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An empty poll lets this much time pass, so that a polling loop does not keep a core busy.
constexpr auto PollWait = 5ms;
// The longest single wait: a resize whose signal came just before a wait is drawn after this.
constexpr auto WaitSlice = 500ms;
// During a burst of output the screen is shown at most this often.
constexpr auto BurstInterval = 50ms;
// Screen changes between two looks at the clock, the signals and the input.
constexpr int ChangesPerLook = 256;

constexpr std::string_view MouseOn = "\x1B[?1000h\x1B[?1002h\x1B[?1006h";
constexpr std::string_view MouseOff = "\x1B[?1006l\x1B[?1002l\x1B[?1000l";

// Thrown where the program is to end by a signal, Ctrl-C or a terminal that has
// gone. Not a std::exception, so RunTool lets it pass without the fatal report.
struct TerminalEnded {
    int signal = 0;
};

std::string Capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;  // a terminal that has gone takes nothing more
        text.remove_prefix(static_cast<std::size_t>(count));
    }
}

// The glyphs go out as UTF-8 even where the locale names no character set, as
// in a bare environment: a terminal of today takes nothing else for them.
void UseUtf8() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// ncurses brought up on standard input and output, and taken down again in order.
class TerminalSession {
public:
    explicit TerminalSession(SignalCatcher& signals);
    ~TerminalSession() { Restore(nullptr, 0); }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Mouse reports off, ncurses ended (cursor shown, colours reset, the
    // terminal's modes and normal screen back), then `finalScreen` printed.
    void Restore(const TextScreen* finalScreen, int colours);

    // The terminal handed to a child program as the shell would have it, and
    // taken back afterwards.
    void Suspend();
    void Resume();

private:
    // A stop from outside turns mouse reports off with the other modes; the
    // curses library's own stop handling knows nothing of them.
    void ArmMouseAroundStops() { signals.ArmStopSequences(STDOUT_FILENO, MouseOff, MouseOn); }

    SignalCatcher& signals;
    SCREEN* terminal = nullptr;
    bool mouse = false;
    bool restored = false;
};

TerminalSession::TerminalSession(SignalCatcher& signals) : signals(signals) {
    termios shellModes{};
    const bool haveModes = ::tcgetattr(STDIN_FILENO, &shellModes) == 0;
    terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) {
        const char* type = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal type ") + (type ? type : "(TERM is not set)"));
    }
    set_term(terminal);
    raw();
    noecho();
    nonl();
    // ncurses would put off drawing while keys wait; a key loop must see its screen.
    typeahead(-1);
    termios modes{};
    if (haveModes && ::tcgetattr(STDIN_FILENO, &modes) == 0) {
        // Ctrl-C stays the kernel's, so it ends even a program that is busy;
        // suspend and quit are ordinary keys, as on the PC.
        modes.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
        modes.c_lflag &= ~(ICANON | ECHO | IEXTEN);
        modes.c_lflag |= ISIG;
        modes.c_cc[VINTR] = 3;
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        modes.c_cc[VSUSP] = _POSIX_VDISABLE;
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    RequestFullScreen(STDOUT_FILENO);
    // Terminals that describe a mouse key report the mouse; SGR reports where understood.
    mouse = !Capability("kmous").empty();
    // Straight to the terminal: ncurses' own output goes out only when it next draws.
    if (mouse) WriteAll(STDOUT_FILENO, MouseOn);
    if (mouse) ArmMouseAroundStops();
    if (haveModes) {
        std::string emergency = mouse ? std::string(MouseOff) : std::string();
        emergency += Capability("oc") + Capability("rmcup") + Capability("cnorm") + Capability("sgr0") + "\r\n";
        signals.ArmEmergencyRestore(STDOUT_FILENO, shellModes, emergency);
    }
}

void TerminalSession::Restore(const TextScreen* finalScreen, int colours) {
    if (restored) return;
    restored = true;
    if (mouse) WriteAll(STDOUT_FILENO, MouseOff);
    const std::string cursorVisible = Capability("cnorm");
    endwin();
    std::fflush(stdout);
    // ncurses shows the cursor again only where it hid it; the user needs it in any case.
    WriteAll(STDOUT_FILENO, cursorVisible);
    if (finalScreen != nullptr) WriteAll(STDOUT_FILENO, FinalScreenText(*finalScreen, colours));
    delscreen(terminal);
    terminal = nullptr;
    signals.DisarmEmergencyRestore();
}

void TerminalSession::Suspend() {
    signals.SetStopSequencesActive(false);
    if (mouse) WriteAll(STDOUT_FILENO, MouseOff);
    const std::string cursorVisible = Capability("cnorm");
    endwin();
    std::fflush(stdout);
    WriteAll(STDOUT_FILENO, cursorVisible);
}

void TerminalSession::Resume() {
    reset_prog_mode();
    if (mouse) WriteAll(STDOUT_FILENO, MouseOn);
    signals.SetStopSequencesActive(true);
}

// Child programs run on the terminal while ncurses rests, as DOS's EXEC let
// the child have the screen; the front-end's screen is drawn anew afterwards.
class TerminalChildPrograms : public ChildPrograms {
public:
    TerminalChildPrograms(TerminalSession& session, Presenter& presenter, SignalCatcher& signals, TerminalInput& input)
        : session(session), presenter(presenter), signals(signals), input(input) {}

    ChildEnd Run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::optional<std::string>>& environment) override {
        // Keys typed after the one that started the child were typed for it.
        // Those already read go with it; the rest wait on the terminal, since
        // no mode change on the way discards input.
        auto childEnvironment = environment;
        const std::string typedAhead = input.TakeUnreadBytes(TypedAheadLimit);
        childEnvironment[TypedAheadSetting] =
            typedAhead.empty() ? std::nullopt : std::optional<std::string>(TypedAheadValue(typedAhead));
        session.Suspend();
        ChildEnd end = SpawnedChildPrograms(signals.WatchForChild()).Run(program, arguments, childEnvironment);
        signals.ForgetInterrupt();
        EndAfterChildIfAsked();
        session.Resume();
        // Keys the child left unread were typed for its screens, not for the
        // menu's next one: a stray Enter would run an entry again.
        input.DropWaiting();
        presenter.Invalidate();
        return end;
    }

private:
    // An ending signal that came while the child ran was passed to it; now
    // that it has ended, the menu ends too, with the terminal still handed back.
    void EndAfterChildIfAsked() {
        if (const int signal = signals.Pending()) throw TerminalEnded{signal};
    }

    TerminalSession& session;
    Presenter& presenter;
    SignalCatcher& signals;
    TerminalInput& input;
};

class TerminalMachine : public ScreenObserver {
public:
    TerminalMachine(TextScreen& screen, SignalCatcher& signals, Presenter& presenter, TerminalInput& input)
        : screen(screen), signals(signals), presenter(presenter), input(input) {}

    Pc MakePc(std::vector<std::string> arguments, FileSystem& files, const Settings& settings) {
        return Pc{screen, keyboard, mouse, timer, beeper, files, settings, std::move(arguments)};
    }

    void ScreenChanged() override;
    // The terminal is drawn now and then, never between two given changes.
    bool SeesEveryChange() const override { return false; }
    void ScreenChanged(std::uint64_t count) override {
        if (count == 0) return;
        changesUnseen += static_cast<int>(std::min<std::uint64_t>(count - 1, ChangesPerLook));
        ScreenChanged();
    }

private:
    class TerminalKeyboard : public Keyboard {
    public:
        explicit TerminalKeyboard(TerminalMachine& machine) : machine(machine) {}
        std::optional<Key> PollKey() override;
        bool KeyWaiting() override;
        Key WaitKey() override;

    private:
        TerminalMachine& machine;
    };
    class TerminalMouse : public Mouse {
    public:
        explicit TerminalMouse(TerminalMachine& machine) : machine(machine) {}

    protected:
        MouseState RawState() override { return InView(machine.input.ReadMouse(), machine.presenter.ViewTop()); }

    private:
        TerminalMachine& machine;
    };
    class TerminalTimer : public Timer {
    public:
        explicit TerminalTimer(TerminalMachine& machine) : machine(machine) {}
        std::uint64_t Ticks() override;
        void Idle(std::uint64_t until) override;

    private:
        TerminalMachine& machine;
    };
    class TerminalBeeper : public Beeper {
    public:
        void Beep() override { beep(); }
    };

    // Throws TerminalEnded once a signal, Ctrl-C or the terminal's end asks for it.
    void CheckEnd();
    // Keys typed while the size notice hides the screen would act unseen: they
    // are dropped, and the notice is shown again in answer. Esc, which the
    // notice names, ends the program as Ctrl-C does.
    void DropHiddenKeys();
    void Present();
    std::optional<CellPosition> PointerCell();

    TextScreen& screen;
    SignalCatcher& signals;
    Presenter& presenter;
    TerminalInput& input;
    Clock::time_point start = Clock::now();
    Clock::time_point lastPresent{};
    int changesUnseen = 0;
    TerminalKeyboard keyboard{*this};
    TerminalMouse mouse{*this};
    TerminalTimer timer{*this};
    TerminalBeeper beeper;
};

void TerminalMachine::CheckEnd() {
    int signal = signals.Pending();
    if (signal == 0) signal = input.EndSignal();
    if (signal != 0) throw TerminalEnded{signal};
}

void TerminalMachine::DropHiddenKeys() {
    if (!input.KeyWaiting() || !presenter.ScreenHidden()) return;
    while (auto key = input.TakeKey()) {
        if (*key == OrdinaryKey(KeyCode::Escape)) throw TerminalEnded{SIGINT};
    }
    presenter.Invalidate();
}

void TerminalMachine::Present() {
    if (input.TakeOtherEndRequest()) presenter.ShowOtherEnd();
    presenter.Present(screen, PointerCell());
    lastPresent = Clock::now();
}

std::optional<CellPosition> TerminalMachine::PointerCell() {
    if (!mouse.PointerVisible() || !input.MouseReported()) return std::nullopt;
    // Drawing the pointer reads no button change: those are the driver's.
    const MouseState state = mouse.Clamped(InView(input.LatestMouse(), presenter.ViewTop()));
    return CellPosition{std::clamp(state.y / MouseUnitsPerCell + 1, 1, ScreenRows),
                        std::clamp(state.x / MouseUnitsPerCell + 1, 1, ScreenColumns)};
}

void TerminalMachine::ScreenChanged() {
    // A burst of output makes millions of changes: only every so many of them
    // looks at the clock, the signals and the terminal, which still notices
    // an ending within well under a millisecond of output.
    if (++changesUnseen < ChangesPerLook) return;
    changesUnseen = 0;
    // A write made while unwinding must not throw a second time.
    if (std::uncaught_exceptions() > 0) return;
    CheckEnd();
    if (Clock::now() - lastPresent < BurstInterval) return;
    input.Pump(0ms);  // keys typed ahead, and Ctrl-C, during long output
    CheckEnd();
    Present();
}

std::optional<Key> TerminalMachine::TerminalKeyboard::PollKey() {
    auto& m = machine;
    m.CheckEnd();
    m.input.Pump(0ms);
    if (!m.input.KeyWaiting()) {
        m.Present();
        m.input.Pump(PollWait);
    }
    m.CheckEnd();
    m.DropHiddenKeys();
    return m.input.TakeKey();
}

bool TerminalMachine::TerminalKeyboard::KeyWaiting() {
    auto& m = machine;
    m.CheckEnd();
    m.input.Pump(0ms);
    m.CheckEnd();
    m.DropHiddenKeys();
    return m.input.KeyWaiting();
}

Key TerminalMachine::TerminalKeyboard::WaitKey() {
    auto& m = machine;
    for (;;) {
        m.CheckEnd();
        m.DropHiddenKeys();
        if (auto key = m.input.TakeKey()) return *key;
        m.Present();
        m.input.Pump(WaitSlice);
    }
}

std::uint64_t TerminalMachine::TerminalTimer::Ticks() {
    const std::chrono::duration<double> elapsed = Clock::now() - machine.start;
    return static_cast<std::uint64_t>(std::floor(elapsed.count() * TicksPerSecond));
}

void TerminalMachine::TerminalTimer::Idle(std::uint64_t until) {
    using std::chrono::milliseconds;
    auto& m = machine;
    m.CheckEnd();
    m.input.Pump(0ms);
    m.DropHiddenKeys();
    if (m.input.KeyWaiting()) return;
    // Rounded up, so that the clock has reached `until` when the wait ends.
    const auto due = m.start + std::chrono::ceil<milliseconds>(std::chrono::duration<double>(until / TicksPerSecond));
    const auto left = std::chrono::ceil<milliseconds>(due - Clock::now());
    if (left <= 0ms) return;
    m.Present();
    m.input.Pump(std::min<milliseconds>(left, WaitSlice));
    m.CheckEnd();
}

}  // namespace

int RunOnTerminal(std::vector<std::string> arguments, FileSystem& files, const Settings& settings,
                  const ToolEntry& entry, bool printLastScreen, std::string_view typedAhead) {
    UseUtf8();
    SignalCatcher signals;
    std::optional<TerminalSession> session;
    try {
        session.emplace(signals);
    } catch (const std::runtime_error& error) {
        std::cerr << "VORNHALDER: " << error.what() << "\n";
        return 2;
    }
    TextScreen screen;
    Presenter presenter(STDOUT_FILENO);
    TerminalInput input(STDIN_FILENO, signals);
    input.Seed(typedAhead);
    TerminalMachine machine(screen, signals, presenter, input);
    screen.SetObserver(&machine);
    Pc pc = machine.MakePc(std::move(arguments), files, settings);
    TerminalChildPrograms children(*session, presenter, signals, input);
    pc.children = &children;
    int code;
    try {
        code = RunTool(pc, entry);
    } catch (const TerminalEnded& ended) {
        code = 128 + ended.signal;
    }
    screen.SetObserver(nullptr);
    session->Restore(printLastScreen ? &screen : nullptr, presenter.Colours());
    return code;
}

}  // namespace vorn::platform
