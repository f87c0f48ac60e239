// The colours of the EGA palette, and how a terminal with only its standard
// colours comes nearest to them.
#pragma once

#include <cstdint>

namespace vorn::platform {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The colour that EGA palette value 0-63 shows: bits 2, 1 and 0 give two
// thirds of red, green and blue, bits 5, 4 and 3 one third.
Rgb EgaRgb(int value);

// The PC colour number (0-15) of the standard text colour nearest to EGA
// palette value `value`. Of two equally near, the one that is not black wins,
// so a dark palette colour stays visible. With `count` 8 a bright colour gives
// its normal counterpart (light red gives red).
int NearestStandardColour(int value, int count);

// The terminal's number (0 black, 1 red, 2 green, 3 yellow, 4 blue ... and 8
// more for the bright ones) of PC colour number 0-15 (0 black, 1 blue ...).
int TerminalColourNumber(int pcColour);

}  // namespace vorn::platform
