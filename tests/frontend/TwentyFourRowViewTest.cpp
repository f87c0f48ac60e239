// The 25-row screen on a terminal of 24 rows: which rows the view shows, and
// what a user of such a terminal reads on one screen of each tool.
#include "checker/Checker.h"
#include "checker/CheckerFixtures.h"
#include "frame/CommandLine.h"
#include "frontend/FrontEnd.h"
#include "helpview/HelpPager.h"
#include "importer/Importer.h"
#include "modemgen/Generator.h"
#include "platform/terminal/RowView.h"
#include "support/ToolHarness.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace vorn;
using platform::RowSpan;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

TEST(TwentyFourRowView, FollowsTheCursorAndTheRowsLastWritten) {
    const struct {
        const char* name;
        int previousTop;
        int cursorRow;
        std::optional<RowSpan> changed;
        int top;
    } cases[] = {
        {"nothing written, cursor in the middle: the view stays", 2, 12, std::nullopt, 2},
        {"rows 5 to 23 written: the top rows are shown", 1, 20, RowSpan{5, 23}, 1},
        {"a write to row 25 alone brings it in", 1, 25, RowSpan{25, 25}, 2},
        {"row 25 written while the cursor stays above", 1, 10, RowSpan{25, 25}, 2},
        {"back to the top once row 1 is written", 2, 24, RowSpan{1, 24}, 1},
        {"the whole screen written at once: its first rows", 1, 24, RowSpan{1, 25}, 1},
        {"the cursor wins over the rows written", 1, 25, RowSpan{1, 25}, 2},
        {"the cursor on row 1 with nothing written", 2, 1, std::nullopt, 1},
        {"a top out of range is brought back", 7, 12, std::nullopt, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ViewTop(c.previousTop, platform::ViewRows, c.cursorRow, c.changed), c.top);
    }
    EXPECT_EQ(platform::ViewTop(1, platform::ScreenRows, 25, RowSpan{25, 25}), 1) << "25 rows show all";
}

TEST(TwentyFourRowView, RowViewNoticesTheRowsWrittenSinceItLastLooked) {
    platform::TextScreen screen;
    platform::RowView view;
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 1);
    screen.MoveCursor(25, 1);
    screen.WriteText("key bar");
    screen.MoveCursor(10, 1);
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 2) << "row 25 written, cursor above";
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 2) << "nothing new: it stays";
    screen.MoveCursor(1, 1);
    screen.WriteText("title");
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 1);
}

TEST(TwentyFourRowView, FTwelveShowsTheHiddenRowUntilTheToolWrites) {
    platform::TextScreen screen;
    platform::RowView view;
    screen.MoveCursor(1, 1);
    screen.WriteText("marked line");
    screen.MoveCursor(25, 1);
    screen.WriteText("ESC to exit");
    screen.MoveCursor(1, 1);
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 1) << "the cursor's row first";
    view.AskOtherEnd();
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 2) << "the key bar in view";
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 2) << "held while nothing is written";
    view.AskOtherEnd();
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 1) << "and back";
    view.AskOtherEnd();
    view.Follow(screen, platform::ViewRows);
    screen.WriteText("next page");
    EXPECT_EQ(view.Follow(screen, platform::ViewRows), 1) << "a write follows the tool again";
    platform::RowView whole;
    whole.AskOtherEnd();
    EXPECT_EQ(whole.Follow(screen, platform::ScreenRows), 1) << "25 rows hide nothing";
}

// Compares with tests/golden/view/<name>.view; VORN_UPDATE_GOLDEN=1 writes it.
void ExpectViewMatchesGolden(const platform::TextScreen& screen, const std::string& name) {
    platform::RowView view;
    const int top = view.Follow(screen, platform::ViewRows);
    const std::string actual = platform::ViewText(screen, top, platform::ViewRows);
    const auto file = vorn::testing::SourcePath("tests/golden/view/" + name + ".view");
    if (const char* update = std::getenv("VORN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << actual;
        return;
    }
    EXPECT_EQ(vorn::testing::ReadWholeFile(file), actual) << name;
}

// Each tool stopped where it waits for the user; every prompt, entry and button in view.
TEST(TwentyFourRowView, OneScreenOfEachTool) {
    const std::string keyword(frame::LaunchKeyword());
    {
        ScratchDirectory scratch;
        scratch.WriteFile("SAMPLE.WAD", vorn::testing::Sample().Build());
        vorn::testing::WriteWholeFile("vornpwi.dat",
                                      vorn::testing::ReadWholeFile(vorn::testing::SourcePath("data/vornpwi.dat")));
        ToolRun run("SAMPLE.WAD<Enter>2<Enter>");
        run.Run(importer::RunImporter, {keyword});
        ExpectViewMatchesGolden(run.Screen(), "importer-thing-dialogue");
    }
    {
        ScratchDirectory scratch;
        ToolRun run;
        run.Run(
            [](platform::Pc& pc) { modemgen::RunGeneratorWith(pc, [](const platform::Settings&) { return nullptr; }); },
            {"2", "3", "1", keyword});
        ExpectViewMatchesGolden(run.Screen(), "generator-modem-check");
    }
    {
        ScratchDirectory scratch;
        scratch.WriteFile("vornparm.dat", checker::testing::DosLines(checker::testing::SampleParameterLines()));
        std::filesystem::create_directory("drive");
        scratch.WriteFile("drive/CONFIG.SYS", checker::testing::DosLines({"DEVICE=C:\\DOS\\EMM386.EXE NOEMS"}));
        ToolRun run("ok");
        run.settings.Set("VORN_DRIVE_ROOT", (scratch.Path() / "drive").string());
        run.Run(checker::RunChecker, {keyword});
        ExpectViewMatchesGolden(run.Screen(), "checker-warning");
    }
    {
        ScratchDirectory scratch;
        std::string help;
        for (int line = 1; line <= 60; ++line) help += "Help line " + std::to_string(line) + "\r\n";
        scratch.WriteFile("vornhald.hlp", help);
        ToolRun run("<Down>");
        run.Run(helpview::RunHelpViewer, {"10"});
        ExpectViewMatchesGolden(run.Screen(), "helpview-page");
        // Every line can be reached with the key bar in sight: the first at the start, the last at the end.
        for (const auto& [keys, line] :
             {std::pair{"<Up>", "Help line 1 "}, std::pair{"<PgDn><PgDn><PgDn>", "Help line 60 "}}) {
            ToolRun paged(keys);
            paged.Run(helpview::RunHelpViewer, {"1"});
            platform::RowView view;
            const std::string text =
                platform::ViewText(paged.Screen(), view.Follow(paged.Screen(), platform::ViewRows), platform::ViewRows);
            EXPECT_NE(text.find(line), std::string::npos) << keys;
            EXPECT_NE(text.find("ESC to exit"), std::string::npos) << keys;
        }
    }
    {
        ScratchDirectory scratch;
        ToolRun run("<Down>");
        frontend::FrontEndPaths paths{"/opt/vorn/bin", vorn::testing::SourcePath("data").string()};
        run.Run([&](platform::Pc& pc) { frontend::RunFrontEnd(pc, paths); }, {});
        ExpectViewMatchesGolden(run.Screen(), "frontend-menu");
    }
}

}  // namespace
