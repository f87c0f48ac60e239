#include "platform/TextScreen.h"

#include <gtest/gtest.h>

#include <string>

using vorn::platform::TextScreen;

namespace {

std::string Row(const TextScreen& screen, int row) { return std::string(screen.RowText(row)); }

TEST(TextScreen, WritingPastColumn80GoesOnAtTheNextRow) {
    TextScreen screen;
    screen.MoveCursor(3, 78);
    screen.SetColour(14, 1);
    screen.WriteText("ABCDE");
    EXPECT_EQ(Row(screen, 3).substr(77), "ABC");
    EXPECT_EQ(Row(screen, 4).substr(0, 2), "DE");
    EXPECT_EQ(screen.CursorRow(), 4);
    EXPECT_EQ(screen.CursorColumn(), 3);
    EXPECT_EQ(screen.CellAt(4, 1).foreground, 14);
    EXPECT_EQ(screen.CellAt(4, 1).background, 1);
}

TEST(TextScreen, LineEndOnRow24ScrollsRowsOneTo24Only) {
    TextScreen screen;
    screen.MoveCursor(1, 1);
    screen.WriteText("top");
    screen.MoveCursor(24, 1);
    screen.WriteText("bottom");
    screen.MoveCursor(25, 1);
    screen.WriteText("keybar");
    screen.SetColour(7, 4);
    screen.MoveCursor(24, 10);
    screen.WriteLineEnd();
    EXPECT_EQ(Row(screen, 1).substr(0, 3), "   ");
    EXPECT_EQ(Row(screen, 23).substr(0, 6), "bottom");
    EXPECT_EQ(Row(screen, 24), std::string(80, ' '));
    EXPECT_EQ(screen.CellAt(24, 1).background, 4) << "the new row takes the current background";
    EXPECT_EQ(Row(screen, 25).substr(0, 6), "keybar") << "row 25 never scrolls";
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(TextScreen, WrapOnRow24Scrolls) {
    TextScreen screen;
    screen.MoveCursor(2, 1);
    screen.WriteText("second");
    screen.MoveCursor(24, 80);
    screen.WriteText("XY");
    EXPECT_EQ(Row(screen, 1).substr(0, 6), "second");
    EXPECT_EQ(Row(screen, 23)[79], 'X');
    EXPECT_EQ(Row(screen, 24)[0], 'Y');
}

TEST(TextScreen, Row25IsCutAtColumn80AndDoesNotScroll) {
    TextScreen screen;
    screen.MoveCursor(24, 1);
    screen.WriteText("stays");
    screen.MoveCursor(25, 75);
    screen.WriteText("0123456789");
    EXPECT_EQ(Row(screen, 25).substr(74), "012345");
    EXPECT_EQ(Row(screen, 24).substr(0, 5), "stays");
    EXPECT_EQ(screen.CursorRow(), 25);
    EXPECT_EQ(screen.CursorColumn(), 80);
    screen.WriteLineEnd();
    EXPECT_EQ(screen.CursorRow(), 25);
    EXPECT_EQ(Row(screen, 24).substr(0, 5), "stays");
}

TEST(TextScreen, CharacterWrittenInPlaceAtColumn80OfRow24NeitherWrapsNorScrolls) {
    TextScreen screen;
    screen.MoveCursor(1, 1);
    screen.WriteText("top");
    screen.SetColour(0, 3);
    screen.MoveCursor(24, 80);
    screen.WriteCharacterInPlace('Z');
    EXPECT_EQ(Row(screen, 24)[79], 'Z');
    EXPECT_EQ(screen.CellAt(24, 80).background, 3);
    EXPECT_EQ(Row(screen, 1).substr(0, 3), "top") << "nothing scrolled";
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.CursorColumn(), 80);
}

TEST(TextScreen, ClearFillsAllRowsInTheCurrentBackgroundAndHomesTheCursor) {
    TextScreen screen;
    screen.MoveCursor(25, 1);
    screen.WriteText("x");
    screen.SetColour(7, 1);
    screen.Clear();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(screen.CellAt(row, column).background, 1) << row << "," << column;
            ASSERT_EQ(screen.CellAt(row, column).character, ' ');
        }
    }
    EXPECT_EQ(screen.CursorRow(), 1);
    EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(TextScreen, PaletteStartsAtEgaDefaultsAndOneRegisterCanChange) {
    TextScreen screen;
    EXPECT_EQ(screen.PaletteRegister(6), 20);
    EXPECT_EQ(screen.PaletteRegister(15), 63);
    screen.SetColour(15, 1);
    screen.WriteText("drawn before");
    auto before = screen.Generation();
    screen.SetPaletteRegister(1, 16);
    EXPECT_EQ(screen.PaletteRegister(1), 16);
    EXPECT_GT(screen.Generation(), before) << "a palette change must reach cells already drawn";
    EXPECT_EQ(screen.CellAt(1, 1).background, 1) << "cells keep the colour number";
}

}  // namespace
