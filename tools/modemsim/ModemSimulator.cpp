// The simulator's server thread owns the master side: it alone reads, writes
// and closes it, so nothing else ever races on that descriptor.
#include "tools/modemsim/ModemSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace vorn::modemsim {

namespace {

constexpr char Xon = 0x11;
constexpr char Xoff = 0x13;

std::string CommandKey(std::string_view body) {
    std::string key;
    for (char c : body) {
        if (c == ' ') continue;
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

void WriteAllNow(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string AnswerText(Answer answer) {
    switch (answer) {
        case Answer::Ok:
        case Answer::Late: return "\r\nOK\r\n";
        case Answer::Error: return "\r\nERROR\r\n";
        case Answer::Nothing: return "";
        case Answer::LowerCaseOk: return "\r\nok\r\n";
        case Answer::Numeric: return "0\r";
        case Answer::ErrorAndOk: return "\r\nERROR\r\n\r\nOK\r\n";
    }
    return "";
}

bool ParseAnswer(std::string_view word, Answer& answer) {
    static const std::map<std::string, Answer, std::less<>> words = {
        {"ok", Answer::Ok},           {"error", Answer::Error},       {"nothing", Answer::Nothing},
        {"late", Answer::Late},       {"lower", Answer::LowerCaseOk}, {"numeric", Answer::Numeric},
        {"both", Answer::ErrorAndOk},
    };
    auto it = words.find(word);
    if (it == words.end()) return false;
    answer = it->second;
    return true;
}

ModemSimulator::ModemSimulator(ModemBehaviour behaviour) : behaviour(std::move(behaviour)) {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    devicePath = name;
    // Until a program sets the device up, it must not echo what the modem
    // sends back at the modem.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    int wake[2];
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    wakeRead = wake[0];
    wakeWrite = wake[1];
    server = std::thread([this] { Serve(); });
}

ModemSimulator::~ModemSimulator() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    Wake();
    server.join();
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
    ::close(wakeRead);
    ::close(wakeWrite);
}

void ModemSimulator::Wake() const {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &c, 1);
}

termios ModemSimulator::DeviceSettings() const {
    termios settings{};
    std::lock_guard lock(mutex);
    if (slave >= 0) ::tcgetattr(slave, &settings);
    return settings;
}

void ModemSimulator::SetDeviceSettings(const termios& settings) {
    std::lock_guard lock(mutex);
    if (slave >= 0) ::tcsetattr(slave, TCSANOW, &settings);
}

std::vector<std::string> ModemSimulator::Commands() const {
    std::lock_guard lock(mutex);
    return commands;
}

std::string ModemSimulator::Received() const {
    std::lock_guard lock(mutex);
    return received;
}

bool ModemSimulator::WaitForCommands(std::size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, bound, [&] { return commands.size() >= count; });
}

bool ModemSimulator::WaitForReceived(std::string_view text, std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, bound, [&] { return received.find(text) != std::string::npos; });
}

void ModemSimulator::Send(std::string_view bytes) {
    {
        std::lock_guard lock(mutex);
        outgoing += bytes;
    }
    Wake();
}

bool ModemSimulator::WaitUntilSent(std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, bound, [&] { return hungUp || (outgoing.empty() && scheduled.empty()); });
}

void ModemSimulator::HoldOff() {
    std::lock_guard lock(mutex);
    // Flow control goes out at once, ahead of anything queued.
    if (!hungUp) WriteAllNow(master, std::string_view(&Xoff, 1));
}

void ModemSimulator::Release() {
    std::lock_guard lock(mutex);
    if (!hungUp) WriteAllNow(master, std::string_view(&Xon, 1));
}

void ModemSimulator::HangUp() {
    std::unique_lock lock(mutex);
    hangUpAsked = true;
    lock.unlock();
    Wake();
    lock.lock();
    changed.wait(lock, [&] { return hungUp; });
}

void ModemSimulator::Respond(const std::string& command) {
    if (command.size() < 2 || !(command.starts_with("AT") || command.starts_with("at"))) return;
    commands.push_back(command);
    Answer answer = behaviour.answer;
    if (auto it = behaviour.answers.find(CommandKey(std::string_view(command).substr(2)));
        it != behaviour.answers.end()) {
        answer = it->second;
    }
    if (answer == Answer::Late) {
        scheduled.push_back({std::chrono::steady_clock::now() + behaviour.lateDelay, AnswerText(answer)});
    } else {
        outgoing += AnswerText(answer);
    }
}

void ModemSimulator::TakeBytes(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        char c = bytes[i];
        if (c == Xoff) {
            heldOffByProgram = true;
            continue;
        }
        if (c == Xon) {
            heldOffByProgram = false;
            continue;
        }
        received += c;
        if (behaviour.echo) outgoing += c;
        if (c == '\r') {
            Respond(line);
            line.clear();
        } else if (c != '\n') {
            line += c;
        }
    }
}

void ModemSimulator::Serve() {
    for (;;) {
        int timeout = -1;
        bool wantOut;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            if (hangUpAsked && !hungUp) {
                ::close(master);
                ::close(slave);
                master = slave = -1;
                hungUp = true;
                outgoing.clear();
                scheduled.clear();
                changed.notify_all();
            }
            auto now = std::chrono::steady_clock::now();
            std::stable_sort(scheduled.begin(), scheduled.end(),
                             [](const Scheduled& a, const Scheduled& b) { return a.due < b.due; });
            while (!scheduled.empty() && scheduled.front().due <= now) {
                outgoing += scheduled.front().bytes;
                scheduled.erase(scheduled.begin());
            }
            if (!scheduled.empty()) {
                auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(scheduled.front().due - now);
                timeout = static_cast<int>(std::max<long long>(1, wait.count() + 1));
            }
            wantOut = !outgoing.empty() && !heldOffByProgram;
            if (outgoing.empty() && scheduled.empty()) changed.notify_all();
        }
        pollfd fds[2] = {{wakeRead, POLLIN, 0},
                         {hungUp ? -1 : master, static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0}};
        int ready = ::poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            char sink[64];
            while (::read(wakeRead, sink, sizeof sink) > 0) {}
        }
        std::lock_guard lock(mutex);
        if (hungUp) continue;
        if (fds[1].revents & POLLIN) {
            char bytes[4096];
            ssize_t n = ::read(master, bytes, sizeof bytes);
            if (n > 0) {
                TakeBytes(bytes, static_cast<std::size_t>(n));
                changed.notify_all();
            }
        }
        if ((fds[1].revents & POLLOUT) && !outgoing.empty() && !heldOffByProgram) {
            ssize_t n = ::write(master, outgoing.data(), outgoing.size());
            if (n > 0) outgoing.erase(0, static_cast<std::size_t>(n));
            if (outgoing.empty() && scheduled.empty()) changed.notify_all();
        }
    }
}

}  // namespace vorn::modemsim
