// Signal handlers and the little static state they need.
#include "platform/terminal/Signals.h"

#include "platform/EmergencyRestore.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace vorn::platform {

namespace {

// A handler can reach only static storage, so this is the one place with
// state outside objects: the signal that asks for the end, and what the
// emergency restore writes. restoreFd is stored last, when the rest is in place.
volatile std::sig_atomic_t pendingSignal = 0;
// Set when the pending signal came from the terminal (its Ctrl-C, Ctrl-\\ or
// hang-up), which sends it to the whole foreground group, a child included.
volatile std::sig_atomic_t pendingFromTerminal = 0;
// The child program being waited for, 0 while none: a further ending signal
// is passed on to it rather than ending the parent at once.
std::atomic<pid_t> runningChild{0};
std::atomic<int> restoreFd{-1};
termios restoreModes;
char restoreSequence[256];
std::size_t restoreLength = 0;

// Every signal whose default action ends the process: each gets the same way
// out as SIGTERM.
constexpr int EndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2,
                                 SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
static_assert(std::size(EndingSignals) == SignalCatcher::EndingSignalCount);

// The kernel sends SIGPIPE and SIGXFSZ to the writer itself, as from its own
// process, when a write meets a closed pipe or the file size limit: the write
// then fails (EPIPE, EFBIG) and the program reports that. Only one sent from
// elsewhere asks for the end.
bool FromOwnWrite(int signal, const siginfo_t* info) {
    return (signal == SIGPIPE || signal == SIGXFSZ) && info != nullptr && info->si_code == SI_USER &&
           info->si_pid == ::getpid();
}

bool TerminalSignal(int signal, const siginfo_t* info) {
    return info != nullptr && info->si_code == SI_KERNEL && (signal == SIGINT || signal == SIGQUIT || signal == SIGHUP);
}

// What a stop writes around the stop handler that was there before.
struct StopSequence {
    char bytes[64];
    std::size_t length = 0;
};
std::atomic<int> stopFd{-1};
volatile std::sig_atomic_t stopActive = 0;
StopSequence stopOff;
StopSequence stopOn;
struct sigaction stopPrevious;

void WriteSequence(int fd, const StopSequence& sequence) {
    [[maybe_unused]] ssize_t written = ::write(fd, sequence.bytes, sequence.length);
}

void OnStop(int signal, siginfo_t* info, void* context) {
    const int saved = errno;
    const int fd = stopFd.load();
    const bool active = fd >= 0 && stopActive;
    if (active) WriteSequence(fd, stopOff);
    if (stopPrevious.sa_flags & SA_SIGINFO) {
        stopPrevious.sa_sigaction(signal, info, context);
    } else if (stopPrevious.sa_handler != SIG_DFL && stopPrevious.sa_handler != SIG_IGN) {
        stopPrevious.sa_handler(signal);
    } else if (stopPrevious.sa_handler == SIG_DFL) {
        // No one else's handler: stop as the default would, and come back here after SIGCONT.
        struct sigaction ours;
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        ::sigaction(SIGTSTP, &plain, &ours);
        sigset_t unblocked;
        sigemptyset(&unblocked);
        sigaddset(&unblocked, SIGTSTP);
        ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
        ::raise(SIGTSTP);
        ::sigaction(SIGTSTP, &ours, nullptr);
    }
    // Continued by now.
    if (active && stopActive) WriteSequence(fd, stopOn);
    errno = saved;
}

void CopySequence(StopSequence& into, std::string_view text) {
    into.length = std::min(text.size(), sizeof into.bytes);
    std::memcpy(into.bytes, text.data(), into.length);
}

void OnEndingSignal(int signal, siginfo_t* info, void*) {
    if (FromOwnWrite(signal, info)) return;
    const bool fromTerminal = TerminalSignal(signal, info);
    if (pendingSignal == 0) {
        pendingFromTerminal = fromTerminal;
        pendingSignal = signal;
        return;
    }
    const int saved = errno;
    // A child has the terminal and the files: it gets the signal too (the
    // terminal sent it one of its own), and the parent ends in order once it has ended.
    if (const pid_t child = runningChild.load(); child > 0) {
        if (!fromTerminal) ::kill(child, signal);
        errno = saved;
        return;
    }
    // The same putting right as the unwound end makes, only without waiting.
    RunEmergencyRestore();
    const int fd = restoreFd.load();
    if (fd >= 0) {
        [[maybe_unused]] ssize_t written = ::write(fd, restoreSequence, restoreLength);
        ::tcsetattr(fd, TCSANOW, &restoreModes);
    }
    errno = saved;
    ::_exit(128 + signal);
}

// Nothing to do: the signal's arrival cuts poll(2) short, and the wait then
// looks at the terminal's size.
void OnResize(int, siginfo_t*, void*) {}

void Install(int signal, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    // An ending signal waits while the handler runs, so a second one finds the first noted.
    sigemptyset(&action.sa_mask);
    for (int ending : EndingSignals) sigaddset(&action.sa_mask, ending);
    // Other system calls carry on; poll(2) is cut short regardless.
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    ::sigaction(signal, &action, previous);
}

}  // namespace

SignalCatcher::SignalCatcher() {
    pendingSignal = 0;
    pendingFromTerminal = 0;
    runningChild = 0;
    for (std::size_t i = 0; i < EndingSignalCount; ++i) Install(EndingSignals[i], OnEndingSignal, &previousEnding[i]);
    // A parent of the suite starts its child with them blocked until now.
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : EndingSignals) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    Install(SIGWINCH, OnResize, &previousResize);
}

SignalCatcher::~SignalCatcher() {
    DisarmEmergencyRestore();
    for (std::size_t i = 0; i < EndingSignalCount; ++i) ::sigaction(EndingSignals[i], &previousEnding[i], nullptr);
    ::sigaction(SIGWINCH, &previousResize, nullptr);
    pendingSignal = 0;
}

int SignalCatcher::Pending() const { return pendingSignal; }

void SignalCatcher::ForgetInterrupt() {
    if ((pendingSignal == SIGINT || pendingSignal == SIGQUIT) && pendingFromTerminal) pendingSignal = 0;
}

ChildWatch SignalCatcher::WatchForChild() const {
    ChildWatch watch;
    watch.ending = [] {
        ChildWatch::EndRequest request;
        request.signal = pendingSignal;
        request.forward = !pendingFromTerminal;
        // Ctrl-C (or Ctrl-\\) at the terminal reached the child itself, and ends only it.
        if ((request.signal == SIGINT || request.signal == SIGQUIT) && pendingFromTerminal) request.signal = 0;
        return request;
    };
    watch.running = [](pid_t child) { runningChild.store(child); };
    watch.heldUntilReady.assign(std::begin(EndingSignals), std::end(EndingSignals));
    watch.wait = [this](int fd, int timeoutMs) { WaitReadable(fd, timeoutMs); };
    return watch;
}

bool SignalCatcher::WaitReadable(int fd, int timeoutMs) const {
    pollfd entry{fd, POLLIN, 0};
    if (timeoutMs <= 0) return ::poll(&entry, 1, 0) > 0;  // no wait for a signal to cut short
    // Blocked from the look at the flag until ppoll(2) opens them again, so a
    // signal arriving just before the wait cannot leave it to run its course.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    for (int ending : EndingSignals) sigaddset(&blocked, ending);
    sigaddset(&blocked, SIGWINCH);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    bool readable = false;
    if (pendingSignal == 0) {
        const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        readable = ::ppoll(&entry, 1, &timeout, &previous) > 0;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return readable;
}

void SignalCatcher::ArmEmergencyRestore(int fd, const termios& modes, std::string_view sequence) {
    restoreFd.store(-1);
    restoreModes = modes;
    restoreLength = std::min(sequence.size(), sizeof restoreSequence);
    std::memcpy(restoreSequence, sequence.data(), restoreLength);
    restoreFd.store(fd);
}

void SignalCatcher::DisarmEmergencyRestore() {
    restoreFd.store(-1);
    if (stopFd.exchange(-1) >= 0) ::sigaction(SIGTSTP, &stopPrevious, nullptr);
}

void SignalCatcher::ArmStopSequences(int fd, std::string_view off, std::string_view on) {
    if (stopFd.load() >= 0) return;
    CopySequence(stopOff, off);
    CopySequence(stopOn, on);
    stopActive = 1;
    struct sigaction action {};
    action.sa_sigaction = OnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    stopFd.store(fd);
    ::sigaction(SIGTSTP, &action, &stopPrevious);
}

void SignalCatcher::SetStopSequencesActive(bool active) { stopActive = active ? 1 : 0; }

}  // namespace vorn::platform
