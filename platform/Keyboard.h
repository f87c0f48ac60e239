// The PC keyboard as the tools see it: ordinary codes, and extended keys that
// the BIOS delivers as 0 followed by a scan code.
#pragma once

#include <optional>

namespace vorn::platform {

struct Key {
    int code = 0;  // ordinary: the character code 1-255; extended: the scan code
    bool extended = false;
    bool operator==(const Key&) const = default;
};

namespace KeyCode {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
}  // namespace KeyCode

namespace ScanCode {
inline constexpr int F1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PgUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PgDn = 81;
inline constexpr int Ins = 82;
inline constexpr int Del = 83;
}  // namespace ScanCode

inline constexpr Key OrdinaryKey(int code) { return {code, false}; }
inline constexpr Key ExtendedKey(int scanCode) { return {scanCode, true}; }

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Takes the next waiting key, without echo; none when no key waits. When
    // none waits it may let a few milliseconds pass, so a loop that polls
    // does not keep a core busy.
    virtual std::optional<Key> PollKey() = 0;
    // True when a key waits; the key stays waiting for the next read.
    virtual bool KeyWaiting() = 0;
    // Waits for the next key and takes it.
    virtual Key WaitKey() = 0;
};

}  // namespace vorn::platform
