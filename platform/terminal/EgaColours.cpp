// EGA palette values to RGB, and the nearest standard colour.
#include "platform/terminal/EgaColours.h"

#include "platform/TextScreen.h"

namespace vorn::platform {

Rgb EgaRgb(int value) {
    auto level = [value](int major, int minor) {
        return static_cast<std::uint8_t>(((value >> major) & 1) * 0xAA + ((value >> minor) & 1) * 0x55);
    };
    return Rgb{level(2, 5), level(1, 4), level(0, 3)};
}

int NearestStandardColour(int value, int count) {
    const Rgb wanted = EgaRgb(value & 63);
    int best = 0;
    long bestDistance = -1;
    for (int colour = 0; colour < 16; ++colour) {
        const Rgb standard = EgaRgb(DefaultPalette[colour]);
        const long red = wanted.red - standard.red;
        const long green = wanted.green - standard.green;
        const long blue = wanted.blue - standard.blue;
        const long distance = red * red + green * green + blue * blue;
        // Ties go to the later colour: black is first, so it never wins a tie.
        if (bestDistance < 0 || distance <= bestDistance) {
            best = colour;
            bestDistance = distance;
        }
    }
    // Without the bright eight a colour is shown as its normal counterpart.
    return count < 16 ? best & 7 : best;
}

int TerminalColourNumber(int pcColour) {
    // The PC counts blue, green, red as bits 0, 1, 2; terminals count red, green, blue.
    static constexpr int Order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return Order[pcColour & 7] + (pcColour & 8);
}

}  // namespace vorn::platform
