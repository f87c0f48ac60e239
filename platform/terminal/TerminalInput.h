// The terminal's input: bytes read from it without blocking, decoded into a
// queue of keys and a queue of the mouse's button changes.
#pragma once

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/Signals.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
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

    // Bytes typed before this program read the terminal (its parent read
    // them), decoded ahead of everything read from it. Call before any read.
    void Seed(std::string_view bytes);
    // The keys not taken yet, and a sequence still unfinished, as the bytes
    // they were typed as, for a child program to read; they leave the queue.
    // The whole keys that fit in `limit` bytes are given, the rest dropped.
    std::string TakeUnreadBytes(std::size_t limit);
    // Reads what waits on the terminal now and drops it, keys, mouse reports,
    // F12 and Ctrl-C alike: what was typed for a child that has ended without
    // reading it. The terminal's end is still noted.
    void DropWaiting();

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
    struct TypedKey {
        Key key;
        std::string bytes;  // what the terminal sent for it
    };

    // Reads what is waiting, a few rounds at most, so that a flood of input
    // cannot hold the program here; false once the terminal has gone.
    bool ReadAvailable(int rounds);
    void Take();
    void TakeMouse(const MouseState& state);

    int fd;
    const SignalCatcher& signals;
    KeyDecoder decoder;
    // What the decoder has given and Take has yet to sort, with the bytes of each.
    std::vector<TerminalEvent> events;
    KeyDecoder::Sources sources;
    std::deque<TypedKey> keys;
    MouseState mouse;
    std::deque<MouseState> mouseChanges;
    bool mouseReported = false;
    bool otherEndRequested = false;
    int endSignal = 0;
};

}  // namespace vorn::platform
