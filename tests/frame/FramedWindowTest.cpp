#include "frame/FramedWindow.h"
#include "frame/Prompts.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace vorn;
using platform::TextScreen;
using vorn::platform::PcColour;
using vorn::testing::ExpectScreenMatchesGolden;
using vorn::testing::ToolRun;

std::string Cells(const TextScreen& screen, int row, int from, int to) {
    return std::string(screen.RowText(row).substr(from - 1, to - from + 1));
}

TEST(FramedWindow, TheWarningWindowOfTheChecker) {
    TextScreen screen;
    frame::DrawFramedWindow(screen, 6, 20, 19, 62, "EMM386.EXE", PcColour::White, PcColour::Red);
    ExpectScreenMatchesGolden(screen, "frame/window-emm386");
    EXPECT_EQ(screen.CursorRow(), 20);
    EXPECT_EQ(screen.CursorColumn(), 1);
    screen.MoveCursor(7, 22);
    screen.WriteText("x");
    EXPECT_EQ(screen.CellAt(7, 22).foreground, 15) << "the box's colours stay in effect";
    EXPECT_EQ(screen.CellAt(7, 22).background, 4);
}

TEST(FramedWindow, Geometries) {
    struct Case {
        const char* what;
        int top, left, bottom, right;
        std::string title;
        std::string topEdge;  // columns left .. right - 1
        std::string bottomEdge;
    } cases[] = {
        {"no interior rows", 3, 5, 4, 12, "ab",
         "\xDA\xB4"
         "ab"
         "\xC3\xC4\xBF",
         "\xC0\xC4\xC4\xC4\xC4\xC4\xD9"},
        {"title of w - 4", 3, 1, 6, 10, "abcde",
         "\xDA\xB4"
         "abcde"
         "\xC3\xBF",
         "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
        {"title of w - 3", 3, 1, 6, 10, "abcdef",
         "\xDA\xB4"
         "abcdef"
         "\xC3",
         "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
        {"title longer than the box", 3, 1, 6, 10, "abcdefghijkl",
         "\xDA\xB4"
         "abcdefg",
         "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
        {"empty title", 3, 1, 6, 10, "", "\xDA\xB4\xC3\xC4\xC4\xC4\xC4\xC4\xBF",
         "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
        {"narrowest box", 3, 1, 5, 3, "t", "\xDA\xB4", "\xC0\xD9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextScreen screen;
        screen.Clear();
        screen.MoveCursor(c.top, c.right);
        screen.WriteText("#");  // the column just behind the box
        frame::DrawFramedWindow(screen, c.top, c.left, c.bottom, c.right, c.title, PcColour::White, PcColour::Blue);
        const int w = c.right - c.left;
        EXPECT_EQ(Cells(screen, c.top, c.left, c.right - 1), c.topEdge);
        EXPECT_EQ(Cells(screen, c.bottom, c.left, c.right - 1), c.bottomEdge);
        for (int row = c.top + 1; row < c.bottom; ++row) {
            EXPECT_EQ(Cells(screen, row, c.left, c.right - 1), "\xB3" + std::string(w - 2, ' ') + "\xB3");
        }
        EXPECT_EQ(screen.CellAt(c.top, c.right).character, '#') << "nothing is written behind the box";
        EXPECT_EQ(screen.CellAt(c.bottom + 1, c.left).character, ' ');
        EXPECT_EQ(screen.CursorRow(), c.bottom + 1);
    }
}

TEST(NumericReply, IsTheDecimalNumberAtTheStart) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"3", 3},
        {" 3", 3},
        {"3.0", 3},
        {"2.5", 2.5},
        {"", 0},
        {"abc", 0},
        {"4x", 4},
        {"-1", -1},
        {".5", 0.5},
        {"1e1", 10},
        {"1e", 1},
        {"  +2 ", 2},
        {"1 2", 1},
        {"-", 0},
        {".", 0},
        {"1E999", 0},
        {"12345678", 12345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(frame::NumericValue(c.text), c.value);
    }
}

TEST(ConfirmationPrompt, EchoesBehindThePromptInYellowAndIgnoresTheText) {
    ToolRun run("yes<Enter>");
    run.Run(
        [](platform::Pc& pc) {
            pc.screen.SetColour(PcColour::White, PcColour::Red);
            frame::ShowConfirmationPrompt(pc, 18, 22);
        },
        {});
    EXPECT_EQ(run.Row(18).substr(21, 31), "Press [ENTER] to continue...yes");
    EXPECT_EQ(run.Screen().CellAt(18, 50).foreground, 14);
    EXPECT_EQ(run.Screen().CellAt(18, 50).background, 4);
}

}  // namespace
