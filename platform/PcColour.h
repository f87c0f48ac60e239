// The sixteen colours of the PC's text screen, in the adapter's own order:
// the number of each is its attribute nibble and its palette register.
#pragma once

#include <cstdint>

namespace vorn::platform {

enum class PcColour : std::uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White,
};

// The colour's number: its attribute nibble and its palette register.
constexpr int ColourNumber(PcColour colour) { return static_cast<int>(colour); }

}  // namespace vorn::platform
