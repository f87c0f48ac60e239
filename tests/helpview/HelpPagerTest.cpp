// VORNHLP: the page, the clamp at both ends, the marked line and the keys.
#include "helpview/HelpPager.h"

#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace vorn;
using vorn::testing::RunResult;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

std::string NumberedLine(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "Line %03d of the help", number);
    return text;
}

// Lines "Line 001 of the help" ... CR LF ended.
std::string NumberedHelp(int count) {
    std::string text;
    for (int number = 1; number <= count; ++number) text += NumberedLine(number) + "\r\n";
    return text;
}

std::vector<std::string> Arguments(const std::string& commandLine) {
    if (commandLine.empty()) return {};
    return {commandLine};
}

// The help line shown on a row, 0 for a row without one.
int LineOnRow(const ToolRun& run, int row) {
    const std::string text(run.Screen().RowText(row));
    int number = 0;
    if (std::sscanf(text.c_str(), " Line %d", &number) != 1) return 0;
    return number;
}

// The row whose leading blank is black on cyan, 0 when none is.
int MarkedRow(const ToolRun& run) {
    int marked = 0;
    for (int row = 1; row <= 24; ++row) {
        const auto& cell = run.Screen().CellAt(row, 1);
        if (cell.foreground == 0 && cell.background == 3) {
            EXPECT_EQ(marked, 0) << "two marked rows";
            marked = row;
        }
    }
    return marked;
}

class HelpRun : public ::testing::Test {
protected:
    RunResult Run(ToolRun& run, const std::string& commandLine) {
        return run.Run(helpview::RunHelpViewer, Arguments(commandLine));
    }
    ScratchDirectory scratch;
};

TEST_F(HelpRun, OpensAtTheMarkedLine) {
    scratch.WriteFile("vornhald.hlp", NumberedHelp(60));
    ToolRun run;
    RunResult result = Run(run, "10");
    EXPECT_TRUE(result.scriptRanOut) << "the pager waits for keys";
    vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "helpview/open-at-line");
}

// The view clamps at both ends: a number beyond the last page opens there
// (T = n - 22), and a file shorter than a page stays at line 1 whatever the key.
TEST_F(HelpRun, ViewClampsAtBothEnds) {
    const struct {
        const char* golden;
        int lines;
        const char* commandLine;
        const char* keys;
        int top;     // help line on row 1
        int bottom;  // help line on row 23, 0 for none
        int marked;  // row of the marked line
    } cases[] = {
        {"helpview/clamp-at-end", 60, "55", "", 38, 60, 18},
        {"helpview/short-file", 5, "3", "<PgDn><Down><Down>", 1, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        scratch.WriteFile("vornhald.hlp", NumberedHelp(c.lines));
        ToolRun run(c.keys);
        Run(run, c.commandLine);
        EXPECT_EQ(LineOnRow(run, 1), c.top);
        EXPECT_EQ(LineOnRow(run, 23), c.bottom);
        EXPECT_EQ(MarkedRow(run), c.marked);
        vorn::testing::ExpectScreenMatchesGolden(run.Screen(), c.golden);
    }
}

TEST_F(HelpRun, EmptyFileShowsBlankRowsAndTheKeyBar) {
    scratch.WriteFile("vornhald.hlp", "");
    ToolRun run("<Down><PgUp>");
    Run(run, "");
    vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "helpview/empty-file");
}

TEST_F(HelpRun, LongLinesAreCutAtColumn80AndNeverWrap) {
    std::vector<std::string> lines;
    for (int number = 1; number <= 25; ++number) lines.push_back(NumberedLine(number));
    lines[0] = "short";
    lines[1] = "Marked, long: " + std::string(100, 'M');
    lines[2] = std::string(78, '8');  // fits before column 80
    lines[23] = "Row 24, long: " + std::string(120, 'W');
    lines[24] = std::string(78, '9') + "X";  // 79 characters: reaches column 80
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    scratch.WriteFile("vornhald.hlp", text);
    // Opened at line 2, the 79 characters of line 25 fill row 24 up to column
    // 80. Up then puts the 120-character line on row 24, and "short" on row 1
    // where the marked long line stood.
    ToolRun run("<Up>");
    Run(run, "2");
    vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "helpview/long-lines");
    EXPECT_EQ(run.Screen().CellAt(1, 80).character, ' ');
    EXPECT_EQ(run.Screen().CellAt(1, 80).background, 1);
    EXPECT_EQ(run.Screen().CellAt(2, 80).character, 'M');
    EXPECT_EQ(run.Screen().CellAt(2, 80).background, 3) << "the marked text reaches column 80";
    EXPECT_EQ(run.Screen().CellAt(24, 80).character, 'W');
    EXPECT_EQ(run.Screen().CellAt(3, 80).background, 1) << "78 characters leave column 80 blue";
}

TEST_F(HelpRun, FileOfMoreThan300LinesIsShownWhole) {
    scratch.WriteFile("vornhald.hlp", NumberedHelp(320));
    ToolRun run("<PgDn>");
    Run(run, "310");
    EXPECT_EQ(LineOnRow(run, 1), 298);
    EXPECT_EQ(LineOnRow(run, 23), 320);
    EXPECT_EQ(MarkedRow(run), 13);
    vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "helpview/more-than-300-lines");
}

TEST_F(HelpRun, EscLeavesAScreenClearedToLightGreyOnBlack) {
    scratch.WriteFile("vornhald.hlp", NumberedHelp(60));
    ToolRun run("<Down><Esc><Down>");
    RunResult result = Run(run, "10");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.scriptRanOut);
    EXPECT_FALSE(run.machine.ScriptFinished()) << "nothing is read after Esc";
    vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "helpview/esc");
}

TEST_F(HelpRun, MissingHelpFileStopsWithTheFatalReportBeforeDrawing) {
    ToolRun run("x");
    RunResult result = Run(run, "10");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(run.machine.ScriptFinished()) << "the report waits for a key";
    vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "helpview/missing-file");
}

TEST_F(HelpRun, HelpFileWrittenInCapitalsIsFound) {
    scratch.WriteFile("VORNHALD.HLP", NumberedHelp(30));
    ToolRun run;
    Run(run, "4");
    EXPECT_EQ(LineOnRow(run, 1), 4);
}

struct KeyCase {
    const char* name;
    int lines;
    const char* commandLine;
    const char* keys;
    int top;     // help line on row 1
    int marked;  // row of the marked line, 0 for none
};

TEST_F(HelpRun, KeysMoveTheViewAndTheMarkedLineMovesWithTheText) {
    const KeyCase cases[] = {
        {"no number", 100, "", "", 1, 0},
        {"not a number", 100, "HELP", "", 1, 0},
        {"negative number", 100, "-5", "", 1, 0},
        {"fraction: its whole part", 100, "12.7", "", 12, 1},
        {"open at 10", 100, "10", "", 10, 1},
        {"Down", 100, "10", "<Down>", 11, 0},
        {"Up twice", 100, "10", "<Up><Up>", 8, 3},
        {"PgDn", 100, "10", "<PgDn>", 33, 0},
        {"PgUp past the top", 100, "10", "<PgUp>", 1, 10},
        {"PgDn then PgUp", 100, "1", "<PgDn><PgUp>", 1, 1},
        {"Up at line 1", 100, "1", "<Up>", 1, 1},
        {"PgDn to the last page", 100, "70", "<PgDn>", 78, 0},
        {"Down at the last page", 100, "78", "<Down>", 78, 1},
        {"number beyond the file", 100, "200", "<Up>", 77, 0},
        {"PgDn in 23 lines", 23, "1", "<PgDn>", 1, 1},
        {"PgDn in 24 lines", 24, "1", "<PgDn>", 2, 0},
        {"letters with the arrows' codes", 100, "10", "HPIQ", 10, 1},
        {"other extended keys", 100, "10", "<Left><Right><Home><End><F1>", 10, 1},
        {"Down after ignored keys", 100, "10", "x<Tab><Down>", 11, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.WriteFile("vornhald.hlp", NumberedHelp(c.lines));
        ToolRun run(c.keys);
        RunResult result = Run(run, c.commandLine);
        EXPECT_TRUE(result.scriptRanOut);
        EXPECT_EQ(LineOnRow(run, 1), c.top);
        EXPECT_EQ(MarkedRow(run), c.marked);
    }
}

TEST_F(HelpRun, EveryPagingKeyRedrawsEvenAtTheEdgesAndOtherKeysDoNot) {
    scratch.WriteFile("vornhald.hlp", NumberedHelp(40));
    auto generation = [&](const char* keys, const char* commandLine) {
        ToolRun run(keys);
        Run(run, commandLine);
        return run.Screen().Generation();
    };
    const auto atTop = generation("", "1");
    EXPECT_GT(generation("<Up>", "1"), atTop);
    EXPECT_GT(generation("<PgUp>", "1"), atTop);
    EXPECT_EQ(generation("x<F1><Left><key 72>", "1"), atTop);
    const auto atEnd = generation("", "18");
    EXPECT_GT(generation("<Down>", "18"), atEnd);
    EXPECT_GT(generation("<PgDn>", "18"), atEnd);
}

}  // namespace
