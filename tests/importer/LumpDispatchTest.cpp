// Map renaming, the name rules of the dispatch, and the two refusals.
#include "ImporterFixture.h"
#include "frontend/doom2/MapSlots.h"
#include "importer/LumpDispatch.h"
#include "importer/MapMarkers.h"
#include "wad/WadDirectory.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace {

using vorn::importer::MapMarkerName;
using vorn::platform::TextScreen;
using namespace vorn::testing;

TEST(MapMarkerName, CountsOnPast99AsLongAsTheNameFits) {
    const std::pair<std::uint64_t, std::optional<std::string>> cases[] = {
        {1, "MAP01"},    {9, "MAP09"},    {10, "MAP10"},       {99, "MAP99"},
        {100, "MAP100"}, {101, "MAP101"}, {99999, "MAP99999"}, {100000, std::nullopt},
    };
    for (const auto& [counter, name] : cases) EXPECT_EQ(MapMarkerName(counter), name) << counter;
}

// The names of the directory entries after an import, in order.
std::vector<std::string> EntryNames(const std::string& wad) {
    std::vector<std::string> names;
    const std::uint32_t count = static_cast<std::uint8_t>(wad[4]) | static_cast<std::uint8_t>(wad[5]) << 8;
    const std::uint32_t directory = static_cast<std::uint8_t>(wad[8]) | static_cast<std::uint8_t>(wad[9]) << 8 |
                                    static_cast<std::uint8_t>(wad[10]) << 16;
    for (std::uint32_t k = 0; k < count; ++k) names.push_back(wad.substr(directory + 16 * k + 8, 8));
    return names;
}

class Dispatch : public ImporterTest {
protected:
    Dispatch() : ImporterTest({{"STARTAN1", "STARTAN3"}}) {}

    // Imports `wad` with method `method` (thing choice 1) and returns the file afterwards.
    std::string Import(const std::string& wad, const std::string& method = "3") {
        directory.WriteFile("d.wad", wad);
        ToolRun run("d.wad<Enter>" + method + "<Enter>1<Enter>");
        lastRun = RunImporter(run);
        return directory.ReadFile("d.wad");
    }
    RunResult lastRun;
};

TEST_F(Dispatch, RenamesMarkersOfThreeEpisodesInDirectoryOrderAsTheReportPredicts) {
    // A "D_" behind the NUL counts too: the dispatch compares all 8 bytes.
    const std::string hiddenD("E1M1\0D_", 7);
    PwadBuilder wad;
    for (const std::string& name :
         {std::string("E1M3"), std::string("E1M1"), std::string("E2M4"), std::string("E3M9"), std::string("E4M1"),
          std::string("E1M1D_"), std::string("E2M1D_X"), hiddenD, std::string("E3"), std::string("E2M2")}) {
        wad.AddLump(name, {});
    }
    const std::string before = wad.Build();
    const std::vector<std::string> names = EntryNames(Import(before));
    const std::vector<std::string> expected = {
        Name8("MAP01"),  Name8("MAP02"),   Name8("MAP03"), Name8("MAP04"), Name8("E4M1"),
        Name8("E1M1D_"), Name8("E2M1D_X"), Name8(hiddenD), Name8("E3"),    Name8("MAP05"),
    };
    EXPECT_EQ(names, expected);
    EXPECT_EQ(directory.ReadFile("vornimpt.log"),
              " Updating  E1M3 to MAP01...\r\n Updating  E1M1 to MAP02...\r\n"
              " Updating  E2M4 to MAP03...\r\n Updating  E3M9 to MAP04...\r\n"
              " Updating  E2M2 to MAP05...\r\n");

    // The report's slots for the same file, each entry taken as a marker,
    // are the names the import gave.
    directory.WriteFile("before.wad", before);
    vorn::platform::FileSystem files;
    const auto file = files.OpenBinary("before.wad", vorn::platform::BinaryAccess::Read);
    const vorn::wad::WadDirectory entries = vorn::wad::ReadWadDirectory(file);
    std::vector<std::size_t> markers(entries.entries.size());
    std::iota(markers.begin(), markers.end(), 0);
    std::vector<std::optional<int>> renamed;
    for (const std::string& name : names) {
        if (!name.starts_with("MAP")) {
            renamed.push_back(std::nullopt);
        } else {
            renamed.push_back(std::stoi(name.substr(3)));
        }
    }
    EXPECT_EQ(vorn::doom2::MapSlots(entries, markers), renamed);
}

TEST_F(Dispatch, TwentySevenMapsBecomeMAP01ToMAP27AndMoreThan99NeverShareAName) {
    PwadBuilder wad;
    for (int episode = 1; episode <= 3; ++episode) {
        for (int map = 1; map <= 9; ++map) wad.AddLump("E" + std::to_string(episode) + "M" + std::to_string(map), {});
    }
    std::vector<std::string> names = EntryNames(Import(wad.Build()));
    ASSERT_EQ(names.size(), 27u);
    for (int k = 0; k < 27; ++k) EXPECT_EQ(names[k], Name8(*MapMarkerName(k + 1)));

    PwadBuilder many;
    for (int k = 0; k < 103; ++k) many.AddLump("E1M" + std::to_string(k % 9 + 1), {});
    names = EntryNames(Import(many.Build()));
    EXPECT_EQ(names[98], Name8("MAP99"));
    EXPECT_EQ(names[99], Name8("MAP100"));
    EXPECT_EQ(names[102], Name8("MAP103"));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST_F(Dispatch, HandsLumpsOnByTheirNamesLetterCaseCounting) {
    auto wad = [](const std::string& sidedefName, const std::string& thingName, const std::string& sectorName,
                  bool converted) {
        return PwadBuilder()
            .AddLump(sidedefName, SidedefsLump({{.middle = converted ? "STARTAN3" : "STARTAN1"}}))
            .AddLump(thingName, ThingsLump({{.type = static_cast<std::uint16_t>(converted ? 65 : 9)}}))
            .AddLump(sectorName, SectorsLump({{.floorFlat = converted ? "GRASS1" : "MFLR8_1"}}))
            .Build();
    };
    struct Case {
        const char* sidedefs;
        const char* things;
        const char* sectors;
        bool converted;
    };
    const Case cases[] = {
        {"SIDEDEFS", "THINGS", "SECTORS", true},
        {"SIDEDEFS", "XXTHINGS", "SECTORSX", true},  // THINGS anywhere; SECTORS at the start
        {"sidedefs", "things", "sectors", false},
        {"SIDEDEF", "THING", "XSECTORS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sidedefs) + " " + c.things + " " + c.sectors);
        EXPECT_EQ(Import(wad(c.sidedefs, c.things, c.sectors, false)),
                  wad(c.sidedefs, c.things, c.sectors, c.converted));
    }
}

TEST_F(Dispatch, FloorsHoldingMFLRAnywhereBecomeGrassAndOnlyFloors) {
    auto sectors = [](std::vector<SectorSpec> list) {
        return PwadBuilder().AddLump("SECTORS", SectorsLump(list)).Build();
    };
    const std::string before = sectors({{.floorFlat = "MFLR8_1"},
                                        {.floorFlat = "XMFLR8_3", .ceilingFlat = "MFLR8_4"},
                                        {.floorFlat = "mflr8_1"},
                                        {.floorFlat = "FLOOR4_8", .ceilingFlat = "MFLR8_1"},
                                        {.floorFlat = "MFL"}});
    const std::string after = sectors({{.floorFlat = "GRASS1"},
                                       {.floorFlat = "GRASS1", .ceilingFlat = "MFLR8_4"},
                                       {.floorFlat = "mflr8_1"},
                                       {.floorFlat = "FLOOR4_8", .ceilingFlat = "MFLR8_1"},
                                       {.floorFlat = "MFL"}});
    directory.WriteFile("d.wad", before);
    ToolRun run("d.wad<Enter>3<Enter>4<Enter>");
    LastWorkingScreen atEnd(run);
    RunImporter(run);
    EXPECT_EQ(directory.ReadFile("d.wad"), after);
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), "") << "the floor pass logs nothing";
    ASSERT_TRUE(atEnd.screen);
    // All 8 bytes of the name are shown, the NUL padding as blanks.
    EXPECT_EQ(PanelText(*atEnd.screen, 12), " Floor Texture = MFLR8_1 ...FIXED");
    EXPECT_EQ(atEnd.screen->CellAt(12, 12).foreground, 11);
    EXPECT_EQ(atEnd.screen->CellAt(12, 37).foreground, 4);
    EXPECT_EQ(PanelText(*atEnd.screen, 13), " Floor Texture = XMFLR8_3...FIXED");
    EXPECT_EQ(PanelText(*atEnd.screen, 14), " Floor Texture = mflr8_1") << "letter case counts";
    EXPECT_EQ(PanelText(*atEnd.screen, 15), " Floor Texture = FLOOR4_8");
    EXPECT_EQ(PanelText(*atEnd.screen, 16), " Floor Texture = MFL");
}

// A refusal leaves its message readable for a while, then clears the screen;
// the user's file is untouched and the work copy, as far as it got, stays.
class Refusal : public Dispatch {
protected:
    struct Outcome {
        std::optional<TextScreen> duringPause;
        RunResult result;
        bool cleared = true;
    };
    Outcome Refuse(const std::string& wad, const std::string& keys = "d.wad<Enter>1<Enter>") {
        directory.WriteFile("d.wad", wad);
        ToolRun run(keys);
        Outcome outcome;
        outcome.result =
            RunImporterWatchingPauses(run, [&](const TextScreen& screen) { outcome.duringPause = screen; });
        for (int row = 1; row <= 25; ++row) outcome.cleared = outcome.cleared && RowText(run.Screen(), row).empty();
        EXPECT_EQ(directory.ReadFile("d.wad"), wad);
        return outcome;
    }
};

TEST_F(Refusal, AnIwadIsRefusedBeforeAnyEntryIsRead) {
    const std::string iwad = PwadBuilder("IWAD").AddLump("E1M1", {}).Build();
    Outcome outcome = Refuse(iwad);
    EXPECT_EQ(outcome.result.exitCode, 0);
    EXPECT_TRUE(outcome.cleared);
    ASSERT_TRUE(outcome.duringPause);
    ExpectScreenMatchesGolden(*outcome.duringPause, "importer/iwad-refusal");
    EXPECT_EQ(directory.ReadFile("vornwork.wad"), iwad) << "the work copy stays, unchanged";
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), "");

    // A key ends the wait at once; it is never read.
    outcome = Refuse(iwad, "d.wad<Enter>1<Enter>x");
    EXPECT_EQ(outcome.result.exitCode, 0);
    EXPECT_FALSE(outcome.duringPause) << "no wait with a key pending";
    EXPECT_TRUE(outcome.cleared);

    // Any other identification is imported like a PWAD.
    EXPECT_EQ(EntryNames(Import(PwadBuilder("ZZZZ").AddLump("E1M1", {}).Build())), std::vector{Name8("MAP01")});
}

// A download typed as it came: no WAD, and the hint of the front-end's import.
TEST_F(Refusal, AZipIsNoWadAndGetsTheArchiveHint) {
    const std::string zip = "PK\x03\x04\x14\x00\x00\x00\x08\x00" + std::string(100, 'z');
    Outcome outcome = Refuse(zip);
    EXPECT_EQ(outcome.result.exitCode, 0);
    EXPECT_TRUE(outcome.cleared);
    ASSERT_TRUE(outcome.duringPause);
    ExpectScreenMatchesGolden(*outcome.duringPause, "importer/archive-refusal");
    EXPECT_EQ(directory.ReadFile("vornwork.wad"), zip) << "the work copy stays, unchanged";
}

TEST_F(Refusal, ADoom2MapNameIsRefusedWhereItStandsWithEarlierRenamesInTheWorkCopy) {
    const std::string wad = PwadBuilder().AddLump("E1M1", {}).AddLump("MAP01", {}).AddLump("E1M2", {}).Build();
    Outcome outcome = Refuse(wad);
    EXPECT_EQ(outcome.result.exitCode, 0);
    EXPECT_TRUE(outcome.cleared);
    ASSERT_TRUE(outcome.duringPause);
    ExpectScreenMatchesGolden(*outcome.duringPause, "importer/map-refusal");
    EXPECT_EQ(EntryNames(directory.ReadFile("vornwork.wad")),
              (std::vector{Name8("MAP01"), Name8("MAP01"), Name8("E1M2")}));
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), " Updating  E1M1 to MAP01...\r\n");
}

// A marker in lower case would be passed over and its map left as DOOM's,
// while the import said it was complete: refused as a DOOM II name is. Upper-
// cased bytes behind the NUL are no marker of another form.
TEST_F(Refusal, AMapMarkerInLowerCaseIsRefusedWhereItStands) {
    for (const std::string& marker : {std::string("e1m2"), std::string("map02"), std::string("E1m2")}) {
        SCOPED_TRACE(marker);
        const std::string wad = PwadBuilder().AddLump("E1M1", {}).AddLump(marker, {}).AddLump("E1M3", {}).Build();
        Outcome outcome = Refuse(wad);
        EXPECT_EQ(outcome.result.exitCode, 0);
        ASSERT_TRUE(outcome.duringPause);
        std::string shown;
        for (int row = 1; row <= 25; ++row) shown += RowText(*outcome.duringPause, row) + "\n";
        EXPECT_NE(shown.find("This is not an original DOOM PWAD!"), std::string::npos) << shown;
        EXPECT_EQ(EntryNames(directory.ReadFile("vornwork.wad")),
                  (std::vector{Name8("MAP01"), Name8(marker), Name8("E1M3")}));
    }
    const std::string nulThenLetters("E1M2\0ab", 7);
    EXPECT_EQ(EntryNames(Import(PwadBuilder().AddLump(nulThenLetters, {}).Build())), std::vector{Name8("MAP01")});
}

}  // namespace
