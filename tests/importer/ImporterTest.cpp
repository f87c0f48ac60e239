// Whole runs of the importer on the scripted machine: its screens, the file
// dialogue and its trap, an import end to end, refusals and hostile files.
#include "ImporterFixture.h"
#include "importer/Importer.h"
#include "importer/LogLines.h"
#include "platform/DosError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using vorn::importer::LogLine;
using vorn::importer::ParseLogLine;
using vorn::platform::DosError;
using vorn::platform::DosErrorCode;
using vorn::platform::FileOperation;
using vorn::platform::TextScreen;
using namespace vorn::testing;

const Pairs E1M1Table = {
    {"STARTAN1", "STARTAN3"}, {"COMPUTE", "COMPSTA1"}, {"SKULWA", "SK_LEFT"}, {"STARTAN3", "STARTAN2"}, {"STEP", ""},
};

std::vector<SidedefSpec> E1M1Walls(bool converted) {
    std::vector<SidedefSpec> walls(TwoRoomSidedefCount, SidedefSpec{.middle = "GRAY1"});
    walls[0].middle = converted ? "STARTAN3" : "STARTAN1";
    walls[1].middle = converted ? "COMPSTA1" : "COMPUTE2";
    walls[2].middle = "STARTAN3";
    walls[3].middle = converted ? "SK_LEFT" : "SKULWAL3";
    walls[4] = {.upper = "STEP6", .lower = converted ? "SK_LEFT" : "SKULWALL", .middle = "-"};
    walls[5] = {.middle = "-"};
    return walls;
}

std::vector<ThingSpec> E1M1Things(bool converted) {
    return {{128, 128, 0, 1, 7},
            {64, 64, 90, static_cast<std::uint16_t>(converted ? 65 : 9), 7},
            {64, 192, 90, 3002, 7},
            {300, 128, 180, 3001, 7},
            {400, 128, 180, static_cast<std::uint16_t>(converted ? 71 : 3005), 12},
            {450, 200, 0, 23, 7}};
}

PwadBuilder E1M1Wad(bool converted) {
    PwadBuilder wad;
    wad.AddMap(converted ? "MAP01" : "E1M1", TwoRoomMap(E1M1Things(converted), E1M1Walls(converted),
                                                        {.floorFlat = "MFLR8_1"}, {.floorFlat = "MFLR8_1"}));
    return wad;
}

class Importer : public ImporterTest {
protected:
    Importer() : ImporterTest(E1M1Table) {}
};

TEST_F(Importer, WithoutTheLaunchKeywordItRefusesUnderItsBanner) {
    ToolRun run;
    EXPECT_EQ(run.Run(vorn::importer::RunImporter, {"SOMETHING", "ELSE"}).exitCode, 0);
    EXPECT_EQ(run.machine.beeps, 1);
    ExpectScreenMatchesGolden(run.Screen(), "importer/launch-refusal");
    EXPECT_FALSE(directory.Exists("vornimpt.log"));
}

TEST_F(Importer, PathScreen) {
    ToolRun run;
    EXPECT_TRUE(RunImporter(run).scriptRanOut);
    ExpectScreenMatchesGolden(run.Screen(), "importer/path-screen");
}

TEST_F(Importer, MethodScreenAsksAgainAtTheSamePlace) {
    directory.WriteFile("e1.wad", E1M1Wad(false).Build());
    ToolRun run("e1.wad<Enter>12<Enter>4<Enter>");
    EXPECT_TRUE(RunImporter(run).scriptRanOut);
    ExpectScreenMatchesGolden(run.Screen(), "importer/method-screen");
}

TEST_F(Importer, AnEmptyPathEndsTheProgramAndLeavesAnEarlierLogAsItWas) {
    directory.WriteFile("vornimpt.log", "from an earlier run\r\n");
    ToolRun run("<Enter>");
    EXPECT_EQ(RunImporter(run).exitCode, 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(run.Screen(), row), "") << row;
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), "from an earlier run\r\n");
    EXPECT_EQ(run.Screen().PaletteRegister(1), 16) << "the palette entry is not set back";
}

TEST_F(Importer, APathThatNamesNoFileSpringsTheTrapAndReturnsToThePathEntry) {
    std::optional<TextScreen> duringPause;
    ToolRun run("nosuch.wad<Enter>");
    auto result = RunImporterWatchingPauses(run, [&](const TextScreen& screen) {
        if (!duringPause) duringPause = screen;
    });
    EXPECT_TRUE(result.scriptRanOut) << "waiting at the path entry again";
    EXPECT_EQ(run.machine.beeps, 1);
    ASSERT_TRUE(duringPause);
    ExpectScreenMatchesGolden(*duringPause, "importer/trap-message");
    ExpectScreenMatchesGolden(run.Screen(), "importer/trap-return");
    EXPECT_FALSE(directory.Exists("vornimpt.log"));
}

TEST_F(Importer, EnterDuringTheTrapsPauseIsTheNextPathEntryAndEndsTheProgram) {
    fs::create_directory(directory.Path() / "maps");
    for (const char* path : {"nosuch.wad", "maps", "nodir/e1.wad"}) {
        SCOPED_TRACE(path);
        ToolRun run(std::string(path) + "<Enter><Enter>");
        EXPECT_EQ(RunImporter(run).exitCode, 0);
        EXPECT_TRUE(run.machine.ScriptFinished());
        EXPECT_EQ(run.machine.beeps, 1);
        EXPECT_EQ(RowText(run.Screen(), 9), "") << "the screen is cleared";
    }
}

TEST_F(Importer, ImportsAnE1M1MapEndToEnd) {
    const PwadBuilder input = E1M1Wad(false);
    directory.WriteFile("e1.wad", input.Build());
    ToolRun run("e1.wad<Enter>2<Enter>1<Enter>");
    std::vector<TextScreen> pauses;
    LastWorkingScreen atEnd(run);
    auto result = RunImporterWatchingPauses(run, [&](const TextScreen& screen) { pauses.push_back(screen); });
    EXPECT_EQ(result.exitCode, 0);

    // The rename pauses with its message on the panel.
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(PanelText(pauses[0], 7), "Copying E1.WAD to VORNWORK.WAD...");
    EXPECT_EQ(PanelText(pauses[0], 8), "Beginning Import...");
    EXPECT_EQ(PanelText(pauses[0], 9), "Number of Directories =  11-&H0000000B");
    EXPECT_EQ(PanelText(pauses[0], 11), "Directory = E1M1      12  0");
    EXPECT_EQ(PanelText(pauses[0], 12), " Updating  E1M1 to MAP01...");
    EXPECT_EQ(pauses[0].CellAt(12, 12).foreground, 11);
    ASSERT_TRUE(atEnd.screen);
    ExpectScreenMatchesGolden(*atEnd.screen, "importer/working-screen");

    // The converted file replaced the user's file, whole; only the marker's
    // name changed in the directory, and the work copy is gone.
    const std::string output = directory.ReadFile("e1.wad");
    EXPECT_EQ(output, E1M1Wad(true).Build());
    EXPECT_EQ(output.substr(input.EntryPosition(0), 16),
              LittleEndianBytes(12, 4) + LittleEndianBytes(0, 4) + std::string("MAP01\0\0\0", 8));
    EXPECT_FALSE(directory.Exists("vornwork.wad"));

    auto position = [&](std::size_t sidedef) { return std::to_string(input.LumpOffset(3) + 30 * sidedef + 1); };
    EXPECT_EQ(directory.ReadFile("vornimpt.log"),
              " Updating  E1M1 to MAP01...\r\n"
              " Checking Thing = UNKNOWN\r\n"
              " Comparing Textures " +
                  position(0) +
                  " 3= STARTAN1...FIXED\r\n"
                  " Comparing Textures " +
                  position(1) +
                  " 3= COMPUTE...FIXED\r\n"
                  " Comparing Textures " +
                  position(3) +
                  " 3= SKULWA...FIXED\r\n"
                  " Comparing Textures " +
                  position(4) + " 2= SKULWA...FIXED\r\n");
    // The menu's report window reads each line back as what the run did.
    std::vector<std::tuple<LogLine::Kind, std::string, int>> said;
    const std::string log = directory.ReadFile("vornimpt.log");
    for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const LogLine line = ParseLogLine(std::string_view(log).substr(at, end - at));
        said.emplace_back(line.kind, line.oldName, line.mapNumber);
    }
    using enum LogLine::Kind;
    EXPECT_EQ(said, (decltype(said){{MarkerRenamed, "E1M1", 1},
                                    {UnknownThing, "", 0},
                                    {TextureReplaced, "STARTAN1", 0},
                                    {TextureReplaced, "COMPUTE", 0},
                                    {TextureReplaced, "SKULWA", 0},
                                    {TextureReplaced, "SKULWA", 0}}));

    EXPECT_EQ(RowText(run.Screen(), 1), "Conversion complete! DOOM Away!");
    EXPECT_EQ(run.Screen().CellAt(1, 1).foreground, 15);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(RowText(run.Screen(), row), "") << row;
}

TEST_F(Importer, APwadNeedingNoChangeStaysAsItWasWithItsWorkCopyBeside) {
    const std::string wad = PwadBuilder()
                                .AddLump("THINGS", ThingsLump({{.type = 1}, {.type = 3004}}))
                                .AddLump("SIDEDEFS", SidedefsLump({{.middle = "GRAY1"}}))
                                .AddLump("SECTORS", SectorsLump({{}}))
                                .Build();
    directory.WriteFile("same.wad", wad);
    struct stat before;
    ASSERT_EQ(::stat((directory.Path() / "same.wad").c_str(), &before), 0);
    ToolRun run("same.wad<Enter>2<Enter>1<Enter>");
    LastWorkingScreen atEnd(run);
    EXPECT_EQ(RunImporter(run).exitCode, 0);
    struct stat after;
    ASSERT_EQ(::stat((directory.Path() / "same.wad").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(directory.ReadFile("same.wad"), wad);
    EXPECT_EQ(directory.ReadFile("vornwork.wad"), wad);
    ASSERT_TRUE(directory.Exists("vornimpt.log"));
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), "");
    // Both closing messages are shown all the same.
    ASSERT_TRUE(atEnd.screen);
    EXPECT_EQ(PanelText(*atEnd.screen, 16), "Copying VORNWORK.WAD to SAME.WAD...");
    EXPECT_EQ(PanelText(*atEnd.screen, 17), "Deleting VORNWORK.WAD...");
    EXPECT_EQ(RowText(run.Screen(), 1), "Conversion complete! DOOM Away!");
}

TEST_F(Importer, ALumpCountOfZeroShowsTheHeaderAndDispatchesNothing) {
    directory.WriteFile("zero.wad", "PWAD" + LittleEndianBytes(0, 4) + LittleEndianBytes(12, 4));
    ToolRun run("zero.wad<Enter>1<Enter>");
    LastWorkingScreen atEnd(run);
    EXPECT_EQ(RunImporter(run).exitCode, 0);
    ASSERT_TRUE(atEnd.screen);
    EXPECT_EQ(PanelText(*atEnd.screen, 9), "Number of Directories =  0-&H00000000");
    EXPECT_EQ(PanelText(*atEnd.screen, 10), "Directory Start Position =  13-&H0000000C");
    EXPECT_EQ(PanelText(*atEnd.screen, 11), "Copying VORNWORK.WAD to ZERO.WAD...");
    EXPECT_EQ(RowText(run.Screen(), 1), "Conversion complete! DOOM Away!");
}

// The method entry as typed and its numeric value do different jobs: the
// value picks the thing dialogue, the exact text "3" the floors and the
// lifting of the texture protection.
TEST_F(Importer, TheMethodTextAndItsValueChooseTheConversions) {
    ImporterTest::directory.WriteFile("vornpwi.dat", SubstitutionFile({{"STARTAN3", "STARTAN2"}}));
    auto wad = [](bool thing, bool texture, bool floor) {
        return PwadBuilder()
            .AddLump("THINGS", ThingsLump({{.type = static_cast<std::uint16_t>(thing ? 65 : 9)}}))
            .AddLump("SIDEDEFS", SidedefsLump({{.middle = texture ? "STARTAN2" : "STARTAN3"}}))
            .AddLump("SECTORS", SectorsLump({{.floorFlat = floor ? "GRASS1" : "MFLR8_1"}}))
            .Build();
    };
    struct Case {
        const char* method;
        bool accepted;
        bool things;
        bool textures;
        bool floors;
    };
    const Case cases[] = {
        {"1", true, false, false, false},    {"2", true, true, false, false},   {"3", true, true, true, true},
        {" 3", true, true, false, false},    {"3.0", true, true, false, false}, {"2.5", true, true, false, false},
        {"0", false, false, false, false},   {"4", false, false, false, false}, {"", false, false, false, false},
        {"abc", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("method \"") + c.method + "\"");
        directory.WriteFile("m.wad", wad(false, false, false));
        if (!c.accepted) {
            ToolRun run(std::string("m.wad<Enter>") + c.method + "<Enter>");
            EXPECT_TRUE(RunImporter(run).scriptRanOut);
            EXPECT_EQ(PanelText(run.Screen(), 20), "Select 1, 2 or 3 >" + std::string(c.method));
            EXPECT_EQ(run.Screen().CursorRow(), 20) << "asked again";
            EXPECT_EQ(run.Screen().CursorColumn(), 30);
            continue;
        }
        // The thing dialogue, when it comes, takes "1": the first convertible thing.
        ToolRun run(std::string("m.wad<Enter>") + c.method + "<Enter>1<Enter>");
        auto result = RunImporter(run);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(run.machine.ScriptFinished(), c.things) << "the thing dialogue read the last line";
        EXPECT_EQ(directory.ReadFile("m.wad"), wad(c.things, c.textures, c.floors));
    }
}

}  // namespace
