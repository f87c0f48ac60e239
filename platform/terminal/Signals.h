// The signals that end a program (SIGINT, SIGTERM, SIGHUP and every other
// whose default action ends the process) and the one that tells of a resize
// (SIGWINCH).
#pragma once

#include "platform/ChildPrograms.h"

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <string_view>

namespace vorn::platform {

// Catches the signals while it lives and puts the earlier handlers back when
// it goes. An ending signal is only noted: the program ends at its next wait
// or screen write, unwinding and restoring the terminal in order. A second
// one ends the process at once, after the emergency restore armed here, for a
// program that does not come back to a wait; while a child program runs, it is
// passed on to the child instead. SIGPIPE and SIGXFSZ that a failed write of
// the program's own raised are no ending: the write fails and says why.
// SIGWINCH only cuts a wait short. One at a time: signal handlers can reach
// nothing but static storage.
class SignalCatcher {
public:
    static constexpr std::size_t EndingSignalCount = 12;

    // Install before ncurses starts, so that it leaves these signals to us.
    SignalCatcher();
    ~SignalCatcher();
    SignalCatcher(const SignalCatcher&) = delete;
    SignalCatcher& operator=(const SignalCatcher&) = delete;

    // The first ending signal that has arrived; 0 while none.
    int Pending() const;
    // Drops a noted Ctrl-C typed at the terminal: one typed while a child
    // program ran was meant for it. A SIGINT another process sent stays.
    void ForgetInterrupt();
    // What a parent watches while a child runs: the ending signal noted, to be
    // passed on unless the terminal sent it to the child as well.
    ChildWatch WatchForChild() const;

    // Waits up to `timeoutMs` for `fd` to become readable, as poll(2) does; an
    // ending signal noted before the wait or arriving during it, and SIGWINCH,
    // end the wait at once. True when `fd` is readable.
    bool WaitReadable(int fd, int timeoutMs) const;

    // What a second ending signal writes to `fd` (at most 255 bytes), and the
    // terminal modes it sets there, before the process ends.
    void ArmEmergencyRestore(int fd, const termios& modes, std::string_view sequence);
    void DisarmEmergencyRestore();

    // Stopping from outside (SIGTSTP): `off` is written to `fd` before the
    // stop handler that was in place (the curses library's, which hands back
    // the modes and the normal screen, and redraws on SIGCONT) runs, and `on`
    // after the program has been continued, while reporting is marked on.
    // Call after the curses library has started; undone by DisarmEmergencyRestore.
    void ArmStopSequences(int fd, std::string_view off, std::string_view on);
    // Whether `on` is due after a stop: off while a child program has the terminal.
    void SetStopSequencesActive(bool active);

private:
    struct sigaction previousEnding[EndingSignalCount];
    struct sigaction previousResize;
};

}  // namespace vorn::platform
