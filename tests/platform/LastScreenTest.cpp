// The last-screen report a child leaves for its parent, and the parent's side
// of it in SpawnedChildPrograms.
#include "platform/ChildPrograms.h"
#include "platform/LastScreen.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace vorn::platform;

std::string Padded(std::string text) {
    text.resize(ScreenColumns, ' ');
    return text;
}

TEST(LastScreen, IsTheScreenOrWhatItShowedBeforeItsLastClearing) {
    TextScreen screen;
    screen.WriteLine("Working...");
    EXPECT_EQ(ReadLastScreenReport(LastScreenReport(screen)).rows.at(0), Padded("Working..."));

    screen.MoveCursor(3, 5);
    screen.WriteText("This is not an original DOOM PWAD!");
    screen.Clear();
    screen.Clear();  // a clearing of a blank screen keeps what was there before
    auto rows = ReadLastScreenReport(LastScreenReport(screen)).rows;
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ScreenRows));
    EXPECT_EQ(rows[0], Padded("Working..."));
    EXPECT_EQ(rows[2], Padded("    This is not an original DOOM PWAD!"));

    screen.WriteText("Conversion complete! DOOM Away!");
    EXPECT_EQ(ReadLastScreenReport(LastScreenReport(screen)).rows.at(2), Padded("")) << "a screen with text is itself";
}

TEST(LastScreen, EveryByteOfARowReadsBackAndAnythingElseIsNoReport) {
    TextScreen screen;
    screen.WriteText(std::string("\r\n\x1A\xFE", 4));
    EXPECT_EQ(ReadLastScreenReport(LastScreenReport(screen)).rows.at(0), Padded(std::string("\r\n\x1A\xFE", 4)));
    for (const std::string& bad :
         {std::string(), std::string("short"), LastScreenReport(screen) + "x",
          LastScreenReport(screen).replace(80, 2, "  "), LastScreenReport(screen) + "Renamed /x\r\n"}) {
        EXPECT_TRUE(ReadLastScreenReport(bad).rows.empty());
    }
}

TEST(LastScreen, NamesTheReplacedKeptAndRefusedFilesThatCanBeReadBack) {
    TextScreen screen;
    screen.WriteLine("Conversion complete! DOOM Away!");
    ReportedFiles files;
    files.replaced = {"/home/u/doom/MY.WAD", "/tmp/odd\nname.wad", "/home/u/doom/vornparm.dat"};
    files.kept = {"/home/u/doom/MY.original.WAD", "/tmp/odd\rname.original.wad"};
    files.refused = {"/home/u/doom/Kept MAP.wad"};
    const std::string report = LastScreenReport(screen, files);
    EXPECT_EQ(report.substr(25 * 82),
              "Replaced /home/u/doom/MY.WAD\r\nReplaced /home/u/doom/vornparm.dat\r\n"
              "Kept /home/u/doom/MY.original.WAD\r\nRefused /home/u/doom/Kept MAP.wad\r\n");
    const auto data = ReadLastScreenReport(report);
    EXPECT_EQ(data.rows.at(0), Padded("Conversion complete! DOOM Away!"));
    EXPECT_EQ(data.files.replaced, (std::vector<std::string>{"/home/u/doom/MY.WAD", "/home/u/doom/vornparm.dat"}))
        << "a name with a line end is left out";
    EXPECT_EQ(data.files.kept, std::vector<std::string>{"/home/u/doom/MY.original.WAD"});
    EXPECT_EQ(data.files.refused, std::vector<std::string>{"/home/u/doom/Kept MAP.wad"});
}

TEST(LastScreen, SpawnedChildLeavesItInAPrivateFileThatIsGoneAfterwards) {
    vorn::testing::ScratchDirectory scratch;
    std::string row(ScreenColumns, ' ');
    row.replace(0, 5, "Done.");
    std::string report;
    for (int i = 0; i < ScreenRows; ++i) report += (i == 0 ? row : std::string(ScreenColumns, ' ')) + "\r\n";
    report += "Replaced /home/u/doom/MY.WAD\r\nKept /home/u/doom/MY.original.WAD\r\nRefused /home/u/doom/B.ZIP\r\n";
    scratch.WriteFile("report", report);

    SpawnedChildPrograms children;
    const ChildEnd end =
        children.Run("/bin/sh", {"-c", "cp report \"$VORN_LAST_SCREEN\"; echo \"$VORN_LAST_SCREEN\" > where; exit 7"});
    EXPECT_EQ(end.exitCode, 7);
    ASSERT_EQ(end.lastScreen.size(), static_cast<std::size_t>(ScreenRows));
    EXPECT_EQ(end.lastScreen[0], row);
    EXPECT_EQ(end.replacedFiles, std::vector<std::string>{"/home/u/doom/MY.WAD"});
    EXPECT_EQ(end.keptFiles, std::vector<std::string>{"/home/u/doom/MY.original.WAD"});
    EXPECT_EQ(end.refusedFiles, std::vector<std::string>{"/home/u/doom/B.ZIP"});
    std::string where = scratch.ReadFile("where");
    ASSERT_FALSE(where.empty());
    where.pop_back();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(where).parent_path()))
        << "the report's directory is removed";

    EXPECT_TRUE(children.Run("/bin/sh", {"-c", "exit 0"}).lastScreen.empty()) << "a child that leaves none";
    EXPECT_EQ(children.Run("/nonexistent/program", {}).exitCode, -1);
}

}  // namespace
