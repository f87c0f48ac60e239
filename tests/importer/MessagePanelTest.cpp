#include "ImporterFixture.h"
#include "importer/MessagePanel.h"
#include "importer/MessageText.h"
#include "platform/scripted/Snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

using namespace vorn::importer;
using vorn::platform::PcColour;
using vorn::platform::ScreenSnapshot;
using vorn::platform::TextScreen;
using vorn::testing::RowText;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

TEST(NumberText, PutsABlankBeforeNumbersFromZeroAndAMinusBeforeNegativeOnes) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, " 0"},
        {7, " 7"},
        {1230, " 1230"},
        {-3, "-3"},
        {4294967296, " 4294967296"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(NumberText(value), text);
}

TEST(CountedNumber, CountsOnAsTextAcrossEveryCarry) {
    const struct {
        std::uint64_t start;
        std::uint64_t step;
    } cases[] = {
        {0, 1}, {1, 30}, {13, 30}, {95, 7}, {9999970, 30}, {4294967266, 30}, {999, 1001}, {18446744073709551000ull, 61},
    };
    for (const auto& c : cases) {
        CountedNumber number(c.start);
        std::uint64_t value = c.start;
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(number.Digits(), std::to_string(value)) << c.start << " + " << c.step << " x " << i;
            ASSERT_EQ(number.Value(), value);
            number.Advance(c.step);
            value += c.step;
        }
    }
}

TEST(MessageText, HexBytesRunFromTheMostSignificantByte) {
    const std::vector<std::vector<std::uint8_t>> fields = {
        {0x7B, 0x00, 0x00, 0x00}, {0x40, 0x9C, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}, {0xBC, 0x0B}};
    const char* const texts[] = {"&H0000007B", "&H00009C40", "&HFFFFFFFF", "&H0BBC"};
    MessageText line;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        EXPECT_EQ(line.Clear().Add("-").AddHexBytes(fields[k]).View(), std::string("-") + texts[k]);
    }
}

TEST(MessageText, GrowsPastItsOwnRoomAndBuildsOnAKeptStart) {
    MessageText line;
    const std::string path(300, 'p');
    line.Add("Copying ").Add(path).Add(" to ").AddNumber(-12);
    EXPECT_EQ(line.View(), "Copying " + path + " to -12");
    line.Truncate(8).Add("X").AddNumber(0);
    EXPECT_EQ(line.View(), "Copying X 0");
    line.Clear().Add(std::string_view("N\0\0", 3));
    EXPECT_EQ(line.View(), std::string_view("N\0\0", 3)) << "name bytes go in as they are";
}

class Panel : public ::testing::Test {
protected:
    ToolRun run;
    vorn::platform::Pc pc = run.machine.MakePc({}, run.files, run.settings);
    MessagePanel panel{pc.screen};
};

TEST_F(Panel, The17thMessageBlanksAllSixteenRowsAndStartsAtTheTop) {
    pc.screen.SetColour(PcColour::Yellow, PcColour::Black);
    for (int i = 1; i <= 16; ++i) panel.Show("message " + std::to_string(i));
    EXPECT_EQ(RowText(pc.screen, 7), "           message 1");
    EXPECT_EQ(RowText(pc.screen, 22), "           message 16");
    EXPECT_EQ(pc.screen.CursorRow(), 22);
    EXPECT_EQ(pc.screen.CursorColumn(), 12 + 10) << "the cursor stays right behind the text";

    pc.screen.SetForeground(PcColour::LightCyan);
    panel.Show("message 17");
    EXPECT_EQ(RowText(pc.screen, 7), "           message 17");
    for (int row = 8; row <= 22; ++row) EXPECT_EQ(RowText(pc.screen, row), "") << row;
    EXPECT_EQ(panel.Row(), 1);
    EXPECT_EQ(pc.screen.CellAt(8, 12).foreground, 11) << "blanked in the current colours";
    EXPECT_EQ(pc.screen.CellAt(8, 12).background, 0);
    panel.Show("message 18");
    EXPECT_EQ(RowText(pc.screen, 8), "           message 18");
}

TEST_F(Panel, ALongTextRunsOnOverTheWindowEdgeAndOntoTheNextRow) {
    for (int i = 1; i <= 15; ++i) panel.Show("message " + std::to_string(i));
    panel.Show(std::string(60, 'a') + std::string(20, 'b'));
    EXPECT_EQ(RowText(pc.screen, 22), std::string(11, ' ') + std::string(60, 'a') + std::string(9, 'b'));
    EXPECT_EQ(RowText(pc.screen, 23), std::string(11, 'b'));
    EXPECT_EQ(panel.Row(), 16);
}

// " Row ", the number, then "...OK" in a second part.
void TellRow(const RowFacts&, std::uint64_t number, char* text) {
    std::memcpy(text, " Row ", 5);
    char* at = std::to_chars(text + 5, text + 30, number).ptr;
    std::memcpy(at, "...OK", 5);
}

// " Row " and a number in white, then "...OK" in yellow with a line end; or
// stopped after the number, in light red, with no line end.
const RowFacts EndedRow = RowFacts{.tell = TellRow,
                                   .partEnd = {5, 10},
                                   .colour = {PcColour::White, PcColour::Yellow},
                                   .parts = 2,
                                   .endsLine = true}
                              .Counted();
const RowFacts OpenRow = RowFacts{.tell = TellRow, .partEnd = {5}, .colour = {PcColour::LightRed}}.Counted();

const RowRun Ended = RowRun::Of(std::span(&EndedRow, 1));
const RowRun Open = RowRun::Of(std::span(&OpenRow, 1));
const std::array<RowFacts, 3> ThreeRows = {EndedRow, OpenRow, EndedRow};
const RowRun Three = RowRun::Of(ThreeRows);
const RowRun None = RowRun::Of({});

// The runs a record shows, by code.
const std::array<const RowRun*, 4> RunsByCode = {&Ended, &Open, &Three, &None};

// Record i, of a 4-digit number: one row, every third open; every fifth
// three runs of five rows; every seventh an empty run and an open row.
std::vector<std::uint16_t> CodesOf(int i) {
    if (i % 5 == 4) return {2, 0, 1};
    if (i % 7 == 6) return {3, 1};
    return {static_cast<std::uint16_t>(i % 3 == 2 ? 1 : 0)};
}

std::uint64_t NumberOf(int i) { return static_cast<std::uint64_t>(1000 + 30 * i); }

void ShowNumberedRow(MessagePanel& panel, int i) {
    for (const std::uint16_t code : CodesOf(i)) panel.Show(*RunsByCode[code], NumberOf(i), 4);
}

// Records [from, to) shown as one block.
void ShowNumberedBlock(MessagePanel& panel, int from, int to) {
    std::vector<std::uint16_t> codes;
    std::vector<std::uint64_t> numbers;
    for (int i = from; i < to; ++i) {
        for (const std::uint16_t code : CodesOf(i)) {
            codes.push_back(code);
            numbers.push_back(NumberOf(i));
        }
    }
    panel.ShowEach(
        codes, [](std::uint16_t code) -> const RowRun& { return *RunsByCode[code]; },
        [&](std::size_t k) { return numbers[k]; }, 4);
}

// A screen whose panel has shown `before` records' rows and then, held when
// `holding`, `count` more records', settled every `settleEvery` records and
// at the end; one by one, or in blocks of `block` records.
struct ShownRows {
    ShownRows(bool eager, int before, int count, bool holding, int settleEvery = 0, int block = 0) {
        if (eager) screen.RefuseHeldWrites();
        MessagePanel panel(screen);
        screen.SetColour(PcColour::LightCyan, PcColour::Blue);
        for (int i = 0; i < before; ++i) ShowNumberedRow(panel, i);
        if (holding) panel.Hold();
        for (int i = before; i < before + count;) {
            const int next = block > 0 ? std::min(i + block, before + count) : i + 1;
            if (block > 0) {
                ShowNumberedBlock(panel, i, next);
            } else {
                ShowNumberedRow(panel, i);
            }
            if (settleEvery > 0 && (next - before) % settleEvery == 0) panel.Settle();
            i = next;
        }
        panelRow = panel.Row();
        panel.EndHolding();
        foreground = screen.Foreground();
        changes = screen.Generation();
        snapshot = ScreenSnapshot(screen);
    }
    TextScreen screen;
    int panelRow = 0;
    int foreground = 0;
    std::uint64_t changes = 0;
    std::string snapshot;
};

TEST(HeldRows, DrawnAtOnceTheyLeaveWhatShowingEachInTurnLeaves) {
    const struct {
        int before;
        int count;
        int settleEvery;
    } cases[] = {{0, 1, 0},  {0, 16, 0},  {0, 17, 0},  {16, 1, 0},  {3, 11, 0},    {10, 22, 0},
                 {5, 40, 0}, {15, 64, 0}, {16, 48, 0}, {7, 100, 5}, {2, 1000, 37}, {0, 33, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " records, then " << c.count << ", settled every "
                                        << c.settleEvery);
        const ShownRows eager(true, c.before, c.count, false);
        // Held record by record, and in blocks of one, of three and of a hundred records.
        for (const int block : {0, 1, 3, 100}) {
            SCOPED_TRACE(testing::Message() << "in blocks of " << block);
            const ShownRows held(false, c.before, c.count, true, c.settleEvery * (block > 1 ? block : 1), block);
            const ShownRows eagerBlocks(true, c.before, c.count, false, 0, block);
            EXPECT_EQ(held.snapshot, eager.snapshot) << "cells, colours and cursor";
            EXPECT_EQ(held.changes, eager.changes) << "as many changes counted";
            EXPECT_EQ(held.panelRow, eager.panelRow);
            EXPECT_EQ(held.foreground, eager.foreground) << "left in the last part's colour";
            EXPECT_EQ(eagerBlocks.snapshot, eager.snapshot) << "a block not held shows each record in turn";
            EXPECT_EQ(eagerBlocks.changes, eager.changes);
        }
    }
}

TEST(HeldRows, ARowTooLongForThePanelIsShownAsItRunsOn) {
    // 70 bytes from column 12: the text wraps past the panel's edge onto the next screen row.
    const auto longRow = [](const RowFacts&, std::uint64_t, char* text) { std::memset(text, 'w', 70); };
    const RowFacts tooLong = RowFacts{.tell = longRow, .partEnd = {70}, .colour = {PcColour::White}}.Counted();
    const RowRun tooLongRun = RowRun::Of(std::span(&tooLong, 1));
    // After sixteen rows of one record each, and after rows of many.
    const auto shown = [&](bool eager, bool single) {
        TextScreen screen;
        if (eager) screen.RefuseHeldWrites();
        MessagePanel panel(screen);
        panel.Hold();
        for (int i = 0; i < 20; ++i) {
            if (i == 16) {
                panel.Show(tooLongRun);
            } else if (single) {
                panel.Show(Ended, static_cast<std::uint64_t>(1000 + i), 4);
            } else {
                ShowNumberedRow(panel, i);
            }
        }
        panel.EndHolding();
        return ScreenSnapshot(screen) + std::to_string(screen.Generation());
    };
    for (const bool single : {true, false}) EXPECT_EQ(shown(false, single), shown(true, single)) << single;

    // In a block, held: the block's rows are shown in turn, the long one as it runs on.
    const auto inBlock = [&](bool eager) {
        TextScreen screen;
        if (eager) screen.RefuseHeldWrites();
        MessagePanel panel(screen);
        panel.Hold();
        const std::vector<std::uint16_t> codes = {0, 1, 0, 4, 0, 2, 0};
        panel.ShowEach(
            codes, [&](std::uint16_t code) -> const RowRun& { return code == 4 ? tooLongRun : *RunsByCode[code]; },
            [](std::size_t k) { return std::uint64_t{1000 + k}; });
        panel.EndHolding();
        return ScreenSnapshot(screen) + std::to_string(screen.Generation());
    };
    EXPECT_EQ(inBlock(false), inBlock(true));
}

}  // namespace
