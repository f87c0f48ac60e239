// The terminal's input: bytes read from it without blocking, decoded into a
// queue of keys and a queue of the mouse's button changes.
#pragma once

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/Signals.h"

#include <chrono>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace vorn::platform {

class TerminalInput {
public:
    TerminalInput(int fd, const SignalCatcher& signals) : fd(fd), signals(signals) {}

    // Waits up to `wait` for input, less when a lone Esc falls due, then reads
    // what has come. A signal ends the wait early.
    void Pump(std::chrono::milliseconds wait);

    bool KeyWaiting() const { return !keys.empty(); }
    std::optional<Key> TakeKey();

    // The state the driver reports (function 3). No button is down until the
    // terminal reports one. Each call moves on by one change of the buttons,
    // however many pumps came between, so that a press and its release read
    // at once are both seen by the driver's reads, in order.
    MouseState ReadMouse();
    // The latest position reported, for drawing the pointer; it moves on nothing.
    MouseState LatestMouse() const { return mouseChanges.empty() ? mouse : mouseChanges.back(); }
    bool MouseReported() const { return mouseReported; }

    // Whether F12 was pressed since the last call: the view is to show the
    // other end of the screen.
    bool TakeOtherEndRequest() { return std::exchange(otherEndRequested, false); }

    // The signal whose ending the input asks for: SIGINT after Ctrl-C, SIGHUP
    // once the terminal has gone (end of file or a read error); 0 while none.
    int EndSignal() const { return endSignal; }

private:
    void ReadAvailable();
    void Take(std::vector<TerminalEvent>& events);
    void TakeMouse(const MouseState& state);

    int fd;
    const SignalCatcher& signals;
    KeyDecoder decoder;
    std::deque<Key> keys;
    MouseState mouse;
    std::deque<MouseState> mouseChanges;
    bool mouseReported = false;
    bool otherEndRequested = false;
    int endSignal = 0;
};

}  // namespace vorn::platform
