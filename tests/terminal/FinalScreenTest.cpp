#include "platform/terminal/FinalScreen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace vorn::platform;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(FinalScreen, EndsAtTheCursorOrTheLastRowThatShowsSomething) {
    TextScreen screen;
    screen.MoveCursor(2, 1);
    screen.WriteText("two");
    screen.MoveCursor(4, 1);
    EXPECT_EQ(Lines(FinalScreenText(screen, 0)).size(), 4u) << "blank rows up to the cursor";

    screen.MoveCursor(9, 5);
    screen.SetColour(PcColour::LightGrey, PcColour::Blue);
    screen.WriteText(" ");
    screen.MoveCursor(3, 1);
    EXPECT_EQ(Lines(FinalScreenText(screen, 0)).size(), 9u) << "a blank on blue shows";

    screen.SetPaletteRegister(1, 0);
    EXPECT_EQ(Lines(FinalScreenText(screen, 0)).size(), 3u) << "not once its colour is black";
}

TEST(FinalScreen, TextAsUtf8BehindALineErase) {
    TextScreen screen;
    screen.WriteText("\xDA\xC4\xBF ok");
    const auto lines = Lines(FinalScreenText(screen, 0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "\x1B[K\u250C\u2500\u2510 ok" + std::string(74, ' '));
}

TEST(FinalScreen, ColoursSuitTheTerminal) {
    TextScreen screen;
    screen.SetColour(PcColour::White, PcColour::Blue);
    screen.WriteText("A");
    screen.SetColour(PcColour::Yellow, PcColour::Red);
    screen.WriteText("B");
    screen.SetPaletteRegister(4, 16);  // red shows as a dark green, nearest green
    struct Case {
        int colours;
        std::string start;
    };
    const Case cases[] = {
        {16, "\x1B[0m\x1B[K\x1B[0;97;44mA\x1B[0;93;42mB\x1B[0;37;40m "},
        {8, "\x1B[0m\x1B[K\x1B[0;1;37;44mA\x1B[0;1;33;42mB\x1B[0;37;40m "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        const std::string line = Lines(FinalScreenText(screen, c.colours))[0];
        EXPECT_EQ(line.substr(0, c.start.size()), c.start);
        EXPECT_EQ(line.substr(line.size() - 4), "\x1B[0m") << "colours reset at the end of the row";
    }
}

}  // namespace
