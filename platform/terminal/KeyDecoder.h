// Terminal input bytes turned into PC keys and mouse reports. Pure: the time
// is passed in, so the rule that tells a lone Esc from the start of an escape
// sequence is tested without waiting.
#pragma once

#include "platform/Keyboard.h"
#include "platform/Mouse.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorn::platform {

// Ctrl-C: the program is to end as on SIGINT.
struct InterruptRequest {
    bool operator==(const InterruptRequest&) const = default;
};

// F12: on a terminal of 24 rows, show the screen row the view hides. The PC
// tools read no F12, so the terminal can keep it for itself.
struct OtherEndRequest {
    bool operator==(const OtherEndRequest&) const = default;
};

using TerminalEvent = std::variant<Key, MouseState, InterruptRequest, OtherEndRequest>;

// Extended code of Shift-Tab, which the PC BIOS delivers as 0 then 15.
inline constexpr int ShiftTabScanCode = 15;

class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;

    // How long an Esc, or an unfinished sequence, waits for the rest: long
    // enough for a sequence split across two reads, short enough that Esc
    // pressed alone feels immediate.
    static constexpr std::chrono::milliseconds EscapeWait{40};

    // The bytes each event came from, one string for each event appended:
    // what a program hands on to its child as the keys typed ahead.
    using Sources = std::vector<std::string>;

    // Bytes read at `now`; the events they complete are appended to `out`,
    // and with `sources` the bytes of each.
    void Feed(std::string_view bytes, Clock::time_point now, std::vector<TerminalEvent>& out,
              Sources* sources = nullptr);
    // Delivers what has waited EscapeWait with nothing behind it: a lone Esc
    // as the Esc key, an unfinished sequence as the keys of its bytes.
    void Expire(Clock::time_point now, std::vector<TerminalEvent>& out, Sources* sources = nullptr);
    // When Expire will next have something to deliver; none when nothing waits.
    std::optional<Clock::time_point> Deadline() const;
    // The bytes of a sequence still waiting for its end, taken out undecoded.
    std::string TakeUnfinished() { return std::exchange(pending, {}); }

private:
    struct Parsed {
        bool complete = false;
        std::size_t length = 0;
        std::optional<TerminalEvent> event;
    };

    void Drain(bool final, std::vector<TerminalEvent>& out, Sources* sources);
    Parsed ParseFront(bool final);
    Parsed ParseCsi(bool final);
    Parsed ParseSs3(bool final);
    Parsed ParseAlt(bool final);
    Parsed ParseSgrMouse(bool final);
    Parsed ParseX10Mouse(bool final);
    Parsed ParseUtf8(bool final);
    MouseState MouseEvent(int code, bool release, int column, int row);

    std::string pending;
    Clock::time_point lastByte{};
    // Buttons held, as the reports of presses and releases leave them.
    int buttons = 0;
};

}  // namespace vorn::platform
