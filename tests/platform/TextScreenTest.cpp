#include "platform/TextScreen.h"

#include <gtest/gtest.h>

#include <string>

using vorn::platform::PcColour;
using vorn::platform::TextScreen;

namespace {

std::string Row(const TextScreen& screen, int row) { return std::string(screen.RowText(row)); }

// Text that runs past column 80 goes on at column 1 of the next row, in the
// same colours; from row 24, rows 1 to 24 scroll up a row to make room.
TEST(TextScreen, WritingPastColumn80GoesOnAtTheNextRow) {
    const struct {
        int row;
        int column;  // where the text starts
        const char* text;
        int endRow;  // the row that ends with `endPart` afterwards
        std::string endPart;
        int nextRow;  // the row that starts with `nextPart`
        std::string nextPart;
        bool scrolls;
    } cases[] = {
        {3, 78, "ABCDE", 3, "ABC", 4, "DE", false},
        {24, 80, "XY", 23, "X", 24, "Y", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from row " + std::to_string(c.row));
        TextScreen screen;
        screen.MoveCursor(2, 1);
        screen.WriteText("second");
        screen.MoveCursor(c.row, c.column);
        screen.SetColour(PcColour::Yellow, PcColour::Blue);
        screen.WriteText(c.text);
        EXPECT_EQ(Row(screen, c.endRow).substr(80 - c.endPart.size()), c.endPart);
        EXPECT_EQ(Row(screen, c.nextRow).substr(0, c.nextPart.size()), c.nextPart);
        EXPECT_EQ(screen.CursorRow(), c.nextRow);
        EXPECT_EQ(screen.CursorColumn(), static_cast<int>(c.nextPart.size()) + 1);
        EXPECT_EQ(screen.CellAt(c.nextRow, 1).foreground, 14);
        EXPECT_EQ(screen.CellAt(c.nextRow, 1).background, 1);
        EXPECT_EQ(Row(screen, c.scrolls ? 1 : 2).substr(0, 6), "second");
    }
}

TEST(TextScreen, LineEndOnRow24ScrollsRowsOneTo24Only) {
    TextScreen screen;
    screen.MoveCursor(1, 1);
    screen.WriteText("top");
    screen.MoveCursor(24, 1);
    screen.WriteText("bottom");
    screen.MoveCursor(25, 1);
    screen.WriteText("keybar");
    screen.SetColour(PcColour::LightGrey, PcColour::Red);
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
    screen.SetColour(PcColour::Black, PcColour::Cyan);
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
    screen.SetColour(PcColour::LightGrey, PcColour::Blue);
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
    screen.SetColour(PcColour::White, PcColour::Blue);
    screen.WriteText("drawn before");
    auto before = screen.Generation();
    screen.SetPaletteRegister(1, 16);
    EXPECT_EQ(screen.PaletteRegister(1), 16);
    EXPECT_GT(screen.Generation(), before) << "a palette change must reach cells already drawn";
    EXPECT_EQ(screen.CellAt(1, 1).background, 1) << "cells keep the colour number";
}

// Held writes are taken only where nobody is told of each change, and once
// made count all their changes in one step.
TEST(TextScreen, TakesHeldWritesOnlyWhereNobodyLooksBetweenTwoChanges) {
    struct NowAndThen : vorn::platform::ScreenObserver {
        void ScreenChanged() override { ++told; }
        bool SeesEveryChange() const override { return false; }
        void ScreenChanged(std::uint64_t count) override {
            ++steps;
            told += count;
        }
        std::uint64_t told = 0;
        int steps = 0;
    } nowAndThen;
    struct EveryChange : vorn::platform::ScreenObserver {
        void ScreenChanged() override {}
    } everyChange;
    TextScreen screen;
    EXPECT_TRUE(screen.TakesHeldWrites());
    screen.SetObserver(&everyChange);
    EXPECT_FALSE(screen.TakesHeldWrites());
    screen.SetObserver(&nowAndThen);
    EXPECT_TRUE(screen.TakesHeldWrites());
    const auto before = screen.Generation();
    screen.ChangedAtOnce(40);
    EXPECT_EQ(screen.Generation(), before + 40);
    EXPECT_EQ(nowAndThen.told, 40u);
    EXPECT_EQ(nowAndThen.steps, 1);
    screen.SetObserver(nullptr);
    TextScreen refusing;
    refusing.RefuseHeldWrites();
    EXPECT_FALSE(refusing.TakesHeldWrites());
}

}  // namespace
