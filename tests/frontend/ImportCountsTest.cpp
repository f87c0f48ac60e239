// True counts of an import: a slot counts as renamed only when its name
// changed, things are counted by kind, and each wall texture's new name is
// given once; against the kept original, else from the log, said so.
#include "MenuHarness.h"
#include "frontend/ImportCounts.h"
#include "frontend/doom2/DoomTwoFacts.h"
#include "frontend/doom2/ThingKinds.h"
#include "importer/ThingConversion.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace vorn;
using vorn::testing::InProcessChildren;
using vorn::testing::MenuRun;

// Reads the shipped data once, at the first call, and keeps it until the process ends. The
// FixedSlots made below take a raw pointer into it, so it has to outlive them all.
const doom2::DoomTwoFacts& Facts() {
    static const doom2::DoomTwoFacts facts = [] {
        platform::FileSystem files;
        return doom2::ReadDoomTwoFacts(files, vorn::testing::SourcePath("data").string());
    }();
    return facts;
}

// Sends the lines through the importer's own log parser, in their given order. The order counts,
// because FixedSlots decides from neighbouring lines whether an entry continues a slot or begins
// another.
frontend::FixedSlots FromLog(const std::vector<std::string>& lines) {
    frontend::FixedSlots fixed(Facts().substitutions.get());
    for (const std::string& line : lines) fixed.Add(importer::ParseLogLine(line));
    return fixed;
}

// One tally: the name the log gives first for a slot, the name the table leads to, how many slots
// went that way, and how many of them must have changed their name.
struct Expected {
    std::string first, end;
    std::uint64_t slots, surely;
};

TEST(ImportCounts, TheLogsLinesAreFollowedSlotBySlotThroughTheTable) {
    // A log line gives the table entry that matched, not the slot's full old name. COMPTALL does
    // not begin with COMPUTE2, so that slot surely changed. ASHWALL2 does begin with ASHWALL, so a
    // slot that held ASHWALL2 all along leaves the same line, and three such lines give 3 slots
    // but 0 sure renames. In the third case SP_ROCK and then SP_ROCK1 on the same slot are
    // followed through to ROCK2.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<Expected> tallies;
    } cases[] = {
        {"a name the new one does not begin with was renamed for certain",
         {" Comparing Textures 13 3= COMPUTE2...FIXED"},
         {{"COMPUTE2", "COMPTALL", 1, 1}}},
        {"ASHWALL2 meets ASHWALL's entry and is written back unchanged: the log cannot tell",
         {" Comparing Textures 13 1= ASHWALL...FIXED", " Comparing Textures 13 2= ASHWALL...FIXED",
          " Comparing Textures 43 1= ASHWALL...FIXED"},
         {{"ASHWALL", "ASHWALL2", 3, 0}}},
        {"one slot's entries in a row are one slot, its end name the last one's",
         {" Comparing Textures 13 1= SP_ROCK...FIXED", " Comparing Textures 13 1= SP_ROCK1...FIXED"},
         {{"SP_ROCK", "ROCK2", 1, 1}}},
        {"the same entry again on the same slot is another slot",
         {" Comparing Textures 13 1= COMPUTE2...FIXED", " Comparing Textures 13 1= COMPUTE2...FIXED"},
         {{"COMPUTE2", "COMPTALL", 2, 2}}},
        {"a name the table does not hold leaves the end name unknown",
         {" Comparing Textures 13 1= NOSUCHNM...FIXED"},
         {{"NOSUCHNM", "", 1, 0}}},
        {"other lines count for nothing",
         {" Updating  E1M1 to MAP01...", " Comparing Textures 13 1= COMPUTE2", " Checking Thing = UNKNOWN"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto tallies = FromLog(c.lines).Tallies();
        // The loop looks up only the expected pairs, so this is what catches a surplus one.
        ASSERT_EQ(tallies.size(), c.tallies.size());
        for (const Expected& e : c.tallies) {
            const auto found = tallies.find({e.first, e.end});
            ASSERT_NE(found, tallies.end()) << e.first << " -> " << e.end;
            EXPECT_EQ(found->second.slots, e.slots);
            EXPECT_EQ(found->second.surelyRenamed, e.surely);
        }
    }
}

TEST(ImportCounts, ThingsAreWordedByKindAndNumber) {
    // Each change is the old type, the new type and the count. A count of 1 gives the singular on
    // both sides, and types without words of their own fall back to their number.
    const std::vector<frontend::ThingChange> changes = {{9, 65, 11}, {3002, 69, 7}, {2013, 83, 1}, {4242, 7, 2}};
    EXPECT_EQ(frontend::ThingItems(changes),
              (std::vector<std::string>{"11 Shotgun guys -> Chaingunners", "7 Demons -> Hell Knights",
                                        "1 Soulsphere -> Megasphere", "2 things of type 4242 -> things of type 7"}));
    // Every kind the importer converts, and what it converts it to, has words of its own.
    for (const importer::ThingKind& kind : importer::ThingTable) {
        // Kinds without a replacement are never converted, so they need no words here.
        if (kind.replacement == importer::NoReplacement) continue;
        // The table's key is text with the type number in hexadecimal after its first two
        // characters.
        const int type = std::stoi(std::string(kind.key.substr(2)), nullptr, 16);
        // Looks for the fallback wording. The count of 2 asks for the plural, "things of type",
        // and the count of 1 below for the singular, so each prefix has to fit its count.
        EXPECT_FALSE(doom2::ThingWords(type, 2).starts_with("things of type")) << kind.name;
        EXPECT_FALSE(doom2::ThingWords(kind.replacement, 1).starts_with("thing of type")) << kind.replacement;
    }
}

// A map whose walls hold DOOM names and DOOM II names that begin with them,
// and things of three converted kinds.
std::string CountedPwad() {
    using vorn::testing::SidedefSpec;
    // The walls are chosen so that file and log give different counts. Three slots hold ASHWALL
    // and one COMPUTE2, so 4 are renamed. Two more hold ASHWALL2 already: the log marks them FIXED
    // as well, though their name stays.
    std::vector<SidedefSpec> walls(vorn::testing::TwoRoomSidedefCount, {.middle = "STARTAN3"});
    for (int k : {0, 1, 2}) walls[static_cast<std::size_t>(k)].middle = "ASHWALL";
    for (int k : {3, 6}) walls[static_cast<std::size_t>(k)].middle = "ASHWALL2";
    walls[4].upper = "COMPUTE2";
    // Type 1, the first player's start, is not converted. The 3, 2 and 1 things added below have
    // different counts, so a mix-up of kinds would show in the window's text.
    std::vector<vorn::testing::ThingSpec> things = {{.type = 1}};
    for (int k = 0; k < 3; ++k) things.push_back({.x = static_cast<std::int16_t>(16 * k), .type = 9});
    for (int k = 0; k < 2; ++k) things.push_back({.y = static_cast<std::int16_t>(16 * k), .type = 3002});
    things.push_back({.x = -32, .type = 2013});
    vorn::testing::PwadBuilder pwad;
    pwad.AddMap("E1M1", vorn::testing::TwoRoomMap(things, walls, {}, {.floorHeight = 16}));
    return pwad.Build();
}

// Joins rows 3 to 21 of the window; the page line stands below them in row 22. Each row ends in a
// line break, so a text that wraps in the window is not found as a whole and has to be looked for
// in pieces, as the list of converted things is.
std::string WindowText(const vorn::testing::ToolRun& run) {
    std::string text;
    for (int row = 3; row < 22; ++row) text += run.Row(row) + "\n";
    return text;
}

// The real importer, method 2, every thing converted.
constexpr const char* MethodTwoEveryThing = "COUNTED.WAD<Enter>2<Enter>3<Enter>1<Enter>";

TEST(ImportCounts, AgainstTheKeptOriginalTheWindowCountsWhatChanged) {
    MenuRun<InProcessChildren> menu("<Enter><Esc>", MethodTwoEveryThing);
    // Written after the MenuRun is made, because its scratch directory is then the current one,
    // and before Go(), because the child importer opens the file by this name.
    vorn::testing::WriteWholeFile("COUNTED.WAD", CountedPwad());
    menu.Go();
    vorn::testing::ExpectScreenMatchesGolden(menu.run.Screen(), "frontend/import-report-counted");
    const std::string text = WindowText(menu.run);
    // Three ASHWALL slots and one COMPUTE2 slot make the 4 renamed. The two slots that held
    // ASHWALL2 from the start are the ones that kept their name.
    for (const char* line : {"(counted against your original, COUNTED.original.WAD)", "wall texture slots renamed: 4",
                             "slots the log marks FIXED that kept their name: 2",
                             "wall textures: ASHWALL -> ASHWALL2 (3), COMPUTE2 -> COMPTALL (1)",
                             "things converted: 3 Shotgun guys -> Chaingunners,",
                             "2 Demons -> Hell Knights, 1 Soulsphere -> Megasphere"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

// <Right> on the import entry changes its setting so that no original is kept, which leaves only
// the log to count from. COMPUTE2 gives the one sure rename. The 3 ASHWALL and 2 ASHWALL2 slots
// look alike there, hence "up to 5 more".
TEST(ImportCounts, WithoutTheOriginalTheWindowSaysTheCountsComeFromTheLog) {
    MenuRun<InProcessChildren> menu("<Right><Enter><Esc>", MethodTwoEveryThing);
    vorn::testing::WriteWholeFile("COUNTED.WAD", CountedPwad());
    menu.Go();
    const std::string text = WindowText(menu.run);
    for (const char* line :
         {"(counted from vornimpt.log: no original was kept)", "wall texture slots renamed: 1, and up to 5 more",
          "wall textures: ASHWALL -> ASHWALL2 (up to 5), COMPUTE2 -> COMPTALL (1)",
          "(up to: the log marks FIXED a slot that held the new name already, as",
          "(the log lists no things or floors converted, so neither is counted)"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST(ImportCounts, AMergeThatMovesTheLumpsLeavesTheCountsAsTheyWere) {
    vorn::testing::ScratchDirectory scratch;
    platform::FileSystem files;
    using vorn::testing::SidedefSpec;
    std::vector<SidedefSpec> walls(vorn::testing::TwoRoomSidedefCount, {.middle = "STARTAN3"});
    walls[0].middle = "ASHWALL";
    // Assigns the whole sidedef, so the STARTAN3 set above is gone from it. The lower-case upper
    // texture is there to be matched with its upper-case form later.
    walls[1] = {.upper = "ashwall2", .middle = "COMPUTE2"};
    vorn::testing::PwadBuilder original;
    original.AddMap("E1M1", vorn::testing::TwoRoomMap({{.type = 9}, {.type = 1}}, walls, {}, {}));
    vorn::testing::WriteWholeFile("ORIGINAL.WAD", original.Build());
    // The same walls are changed in place to what a conversion would leave, so the two files
    // differ in these slots and in the one thing's type, apart from map name and lump positions.
    walls[0].middle = "ASHWALL2";
    walls[1] = {.upper = "ASHWALL2", .middle = "COMPTALL"};
    // The merge puts texture lumps of its own before the maps.
    vorn::testing::PwadBuilder merged;
    // Filler that moves each lump of the map two places down from where it stands in the original,
    // so equal positions no longer mean equal lumps.
    merged.AddLump("TEXTURE1", std::string(100, 'x')).AddLump("PNAMES", std::string(4, '\0'));
    merged.AddMap("MAP01", vorn::testing::TwoRoomMap({{.type = 65}, {.type = 1}}, walls, {}, {}));
    vorn::testing::WriteWholeFile("MERGED.WAD", merged.Build());

    // No table and no log lines are given, so whatever is counted here can only come from
    // comparing the two files.
    const frontend::ImportCounts counts =
        frontend::CountImport(files, "ORIGINAL.WAD", "MERGED.WAD", frontend::FixedSlots(nullptr));
    EXPECT_TRUE(counts.fromFiles) << counts.notCompared;
    EXPECT_EQ(counts.slotsRenamed, 2u) << "a name that differs in letter case only is the same name";
    EXPECT_EQ(frontend::TextureItems(counts.textures),
              (std::vector<std::string>{"ASHWALL -> ASHWALL2 (1)", "COMPUTE2 -> COMPTALL (1)"}));
    EXPECT_EQ(frontend::ThingItems(counts.things), std::vector<std::string>{"1 Shotgun guy -> Chaingunner"});
    // The clause puts the same counts into a single line of text, with "and" before the last
    // texture pair.
    EXPECT_EQ(frontend::CountsClause(counts),
              "2 wall texture slots renamed (ASHWALL -> ASHWALL2 (1) and COMPUTE2 -> COMPTALL (1)), things: 1 "
              "Shotgun guy -> Chaingunner");
}

// Three originals that cannot be compared: one with a THINGS lump but no map, one that is broken
// and one that does not exist. Each has to lead to the log's counts and a stated reason, not to an
// error or to zeros.
TEST(ImportCounts, AnOriginalThatIsNotTheConvertedFilesIsNotComparedAndTheLogCounts) {
    platform::FileSystem files;
    vorn::testing::ScratchDirectory scratch;
    vorn::testing::PwadBuilder other;
    other.AddLump("THINGS", std::string(20, '\0'));
    vorn::testing::WriteWholeFile("OTHER.WAD", other.Build());
    vorn::testing::WriteWholeFile("COUNTED.WAD", CountedPwad());
    // A WAD header has 12 bytes. This one ends after 8, and its lump count has every bit set.
    vorn::testing::WriteWholeFile("JUNK.WAD", "PWAD\xff\xff\xff\xff");
    const frontend::FixedSlots fixed = FromLog({" Comparing Textures 13 3= COMPUTE2...FIXED"});
    for (const char* original : {"OTHER.WAD", "JUNK.WAD", "MISSING.WAD"}) {
        SCOPED_TRACE(original);
        const frontend::ImportCounts counts = frontend::CountImport(files, original, "COUNTED.WAD", fixed);
        EXPECT_FALSE(counts.fromFiles);
        EXPECT_FALSE(counts.notCompared.empty());
        // The 1 is the single COMPUTE2 line given to FromLog above. COUNTED.WAD was never
        // converted here, so its own walls cannot be the source.
        EXPECT_EQ(counts.slotsRenamed, 1u);
        EXPECT_NE(frontend::CountsClause(counts).find("counted from the log"), std::string::npos)
            << frontend::CountsClause(counts);
    }
}

}  // namespace
