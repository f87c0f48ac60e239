// Reading the terminal: poll(2) for the waits, read(2) only what poll reported.
// The descriptor stays blocking, since it mostly shares one open file with the
// standard output that ncurses writes to.
#include "platform/terminal/TerminalInput.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace vorn::platform {

namespace {

bool Readable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

}  // namespace

void TerminalInput::Pump(std::chrono::milliseconds wait) {
    using namespace std::chrono;
    if (endSignal == 0) {
        // A button change the driver has still to read is no reason to wait.
        auto timeout = mouseChanges.empty() ? wait : std::chrono::milliseconds(0);
        if (auto deadline = decoder.Deadline()) {
            timeout = std::clamp(ceil<milliseconds>(*deadline - KeyDecoder::Clock::now()), milliseconds(0), timeout);
        }
        // A hung-up terminal reports readable, so the read below finds out.
        if (signals.WaitReadable(fd, static_cast<int>(timeout.count()))) ReadAvailable(8);
    }
    decoder.Expire(KeyDecoder::Clock::now(), events, &sources);
    Take();
}

MouseState TerminalInput::ReadMouse() {
    if (!mouseChanges.empty()) {
        mouse = mouseChanges.front();
        mouseChanges.pop_front();
        mouseReported = true;
    }
    return mouse;
}

void TerminalInput::TakeMouse(const MouseState& state) {
    // Moves with the same buttons only update the position of the last change.
    const int buttons = mouseChanges.empty() ? mouse.buttons : mouseChanges.back().buttons;
    if (state.buttons != buttons) {
        mouseChanges.push_back(state);
    } else if (mouseChanges.empty()) {
        mouse = state;
        mouseReported = true;
    } else {
        mouseChanges.back() = state;
    }
}

bool TerminalInput::ReadAvailable(int rounds) {
    char buffer[512];
    for (int round = 0; round < rounds; ++round) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            decoder.Feed(std::string_view(buffer, static_cast<std::size_t>(count)), KeyDecoder::Clock::now(), events,
                         &sources);
            if (static_cast<std::size_t>(count) < sizeof buffer || !Readable(fd, 0)) break;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // End of file, EIO after a hang-up: nothing will come any more.
        endSignal = SIGHUP;
        return false;
    }
    return true;
}

void TerminalInput::Take() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto& event = events[i];
        if (auto* key = std::get_if<Key>(&event)) {
            keys.push_back({*key, i < sources.size() ? std::move(sources[i]) : std::string()});
        } else if (auto* state = std::get_if<MouseState>(&event)) {
            TakeMouse(*state);
        } else if (std::holds_alternative<OtherEndRequest>(event)) {
            otherEndRequested = true;
        } else if (endSignal == 0) {
            endSignal = SIGINT;
        }
    }
    events.clear();
    sources.clear();
}

std::optional<Key> TerminalInput::TakeKey() {
    if (keys.empty()) return std::nullopt;
    Key key = keys.front().key;
    keys.pop_front();
    return key;
}

void TerminalInput::Seed(std::string_view bytes) {
    if (bytes.empty()) return;
    decoder.Feed(bytes, KeyDecoder::Clock::now(), events, &sources);
    Take();
}

std::string TerminalInput::TakeUnreadBytes(std::size_t limit) {
    std::string bytes;
    bool full = false;
    for (const auto& typed : keys) {
        full = full || bytes.size() + typed.bytes.size() > limit;
        if (!full) bytes += typed.bytes;
    }
    keys.clear();
    const std::string unfinished = decoder.TakeUnfinished();
    if (!full && bytes.size() + unfinished.size() <= limit) bytes += unfinished;
    return bytes;
}

void TerminalInput::DropWaiting() {
    // Bounded as every read is; what a flood leaves behind is read as keys later.
    for (int round = 0; round < 64 && endSignal == 0 && Readable(fd, 0); ++round) {
        if (!ReadAvailable(1)) break;
    }
    events.clear();
    sources.clear();
    decoder.TakeUnfinished();
}

}  // namespace vorn::platform
