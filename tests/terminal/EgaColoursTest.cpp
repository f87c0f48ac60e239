#include "platform/terminal/EgaColours.h"

#include "platform/TextScreen.h"

#include <gtest/gtest.h>

using namespace vorn::platform;

namespace {

TEST(EgaColours, PaletteValuesGiveTheirRgb) {
    struct Case {
        int value;
        Rgb rgb;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},          {1, {0, 0, 0xAA}},        {4, {0xAA, 0, 0}},        {20, {0xAA, 0x55, 0}},
        {7, {0xAA, 0xAA, 0xAA}}, {56, {0x55, 0x55, 0x55}}, {62, {0xFF, 0xFF, 0x55}}, {63, {0xFF, 0xFF, 0xFF}},
        {16, {0, 0x55, 0}},      {32, {0x55, 0, 0}},       {8, {0, 0, 0x55}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EgaRgb(c.value), c.rgb);
    }
}

TEST(EgaColours, NearestStandardColour) {
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(NearestStandardColour(DefaultPalette[colour], 16), colour) << "the power-on palette is exact";
    }
    struct Case {
        int value;
        int count;
        int nearest;
    };
    // The two registers the tools change: as near to black as to a colour, they take the colour.
    const Case cases[] = {
        {16, 16, 2}, {32, 16, 4}, {16, 8, 2}, {32, 8, 4}, {60, 8, 4}, {63, 8, 7}, {56, 8, 0}, {59, 16, 11}, {9, 16, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value << " of " << c.count);
        EXPECT_EQ(NearestStandardColour(c.value, c.count), c.nearest);
    }
}

TEST(EgaColours, PcColourNumbersToTerminalNumbers) {
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(TerminalColourNumber(colour), expected[colour]);
    }
}

}  // namespace
