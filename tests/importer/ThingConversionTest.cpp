/*
 * Checks the conversion of things: the table of kinds and their replacements, the rule that picks
 * which convertible things change, and the pass over a whole PWAD. The first tests call
 * FindThingKind and ThingSelected directly. The ThingPass tests build a PWAD with THINGS lumps,
 * run the importer on it with a key script and compare the file, the log or the screen afterwards.
 * In those scripts the reply after the file name is the conversion method, and the replies after
 * that answer the thing dialogue.
 */
#include "ImporterFixture.h"
#include "importer/ThingConversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace vorn::importer;
using vorn::testing::ExpectScreenMatchesGolden;
using vorn::testing::ImporterTest;
using vorn::testing::PanelText;
using vorn::testing::PwadBuilder;
using vorn::testing::ThingsLump;
using vorn::testing::ThingSpec;
using vorn::testing::ToolRun;

TEST(ThingTable, AKindFoundByNumberIsTheOneFoundByItsHexText) {
    // The counter is wider than a thing type: a 16-bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (std::uint32_t type = 0; type <= 0xFFFF; ++type) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "&H%04X", type);
        const std::optional<ThingKind> byText = FindThingKind(std::string_view(hex));
        const ThingKind* byNumber = FindThingKind(type);
        // Both lookups must also agree on the types that are missing. The assertion comes first
        // because the lines below dereference both results.
        ASSERT_EQ(byNumber != nullptr, byText.has_value()) << hex;
        if (byNumber) {
            EXPECT_EQ(byNumber->key, byText->key);
        }
    }
}

TEST(ThingSelected, ChoosesByParityOrByTheConversionIndex) {
    struct Case {
        double choice;
        double conversionIndex;
        const char* selected;  // for the 1st to 8th convertible thing of a lump
    };
    // Choice 1 takes the odd places, choice 2 the even ones, and choice 3 goes by the index: index
    // 3 takes the 3rd and the 6th. An index of 2.5 takes none, not even the 5th, although 5 is
    // twice 2.5.
    const Case cases[] = {
        {1, 0, "x.x.x.x."},   {2, 0, ".x.x.x.x"}, {3, 1, "xxxxxxxx"},   {3, 3, "..x..x.."},
        {3, 2.5, "........"}, {4, 0, "........"}, {1.5, 0, "........"}, {3, 1e20, "........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << " index " << c.conversionIndex);
        ThingDialogue dialogue{.choice = c.choice, .conversionIndex = c.conversionIndex};
        std::string selected;
        for (int i = 0; i < 8; ++i) {
            // ThingSelected expects the current thing to be counted already, so the first one is
            // number 1. Parity goes by the count of the lump and the index by that of the run;
            // with a single lump the two are equal.
            ++dialogue.lumpThingCount;
            ++dialogue.runThingCount;
            selected += ThingSelected(dialogue) ? 'x' : '.';
        }
        EXPECT_EQ(selected, c.selected);
    }
}

TEST(ThingTable, Holds96TypesOf17Convertible) {
    const std::map<int, int> replacements = {
        {9, 65},  {12, 81}, {24, 79},   {35, 85},   {50, 73},   {51, 74},   {52, 75},   {58, 66},   {59, 76},
        {60, 77}, {61, 78}, {2001, 82}, {2013, 83}, {2028, 86}, {3002, 69}, {3003, 64}, {3005, 71},
    };
    std::map<int, int> found;
    for (const ThingKind& kind : ThingTable) {
        // The key is text such as &H0BBC; without its first two characters it is read as
        // hexadecimal, here 3004.
        const int type = std::stoi(std::string(kind.key.substr(2)), nullptr, 16);
        if (kind.replacement != NoReplacement) found[type] = kind.replacement;
    }
    EXPECT_EQ(ThingTable.size(), 96u);
    EXPECT_EQ(found, replacements);
    EXPECT_EQ(FindThingKind("&H0003")->name, "PLAYER 3 START");
    EXPECT_EQ(FindThingKind("&H0BBC")->name, "FORMER HUMAN");
    EXPECT_EQ(FindThingKind("&H0013")->name, "DEAN FORMER SERGEANT") << "written as the table has it";
    EXPECT_FALSE(FindThingKind("&H0017").has_value()) << "type 23 is not in the table";
    // This is type 3007, which a run of the importer must name UNKNOWN as well.
    EXPECT_FALSE(FindThingKind("&H0BBF").has_value());
}

// Two THINGS lumps: the first holds five convertible things (9, 3002, 3005,
// 2001, 35) among others, the second four.
const std::vector<std::uint16_t> FirstTypes = {1, 9, 3004, 3002, 3005, 23, 2001, 35};
const std::vector<std::uint16_t> SecondTypes = {3003, 2013, 2028, 58};

class ThingPass : public ImporterTest {
protected:
    static std::vector<ThingSpec> Things(const std::vector<std::uint16_t>& types) {
        std::vector<ThingSpec> things;
        for (std::uint16_t type : types) {
            // The x position is taken before the thing is added, so it runs 0, 32, 64 and so on.
            // As each thing has its own position, records that changed places would show in a
            // comparison of files.
            things.push_back(
                {.x = static_cast<std::int16_t>(things.size() * 32), .y = -64, .angle = 90, .type = type, .flags = 7});
        }
        return things;
    }
    // Expected files are built here too, so a converted PWAD has to match in every byte and may
    // differ from its source in nothing but the types.
    static std::string Wad(const std::vector<std::uint16_t>& first, const std::vector<std::uint16_t>& second) {
        return PwadBuilder()
            .AddLump("THINGS", ThingsLump(Things(first)))
            .AddLump("THINGS", ThingsLump(Things(second)))
            .Build();
    }
};

TEST_F(ThingPass, ConvertsTheChosenThingsCountingEachLumpOrTheWholeRun) {
    struct Case {
        const char* keys;
        std::vector<std::uint16_t> first;  // the types of each lump afterwards
        std::vector<std::uint16_t> second;
    };
    // Choices 1 and 2 count anew in each lump: choice 1 converts 9, 3005 and 35, then 3003 and
    // 2028. Choice 3 counts on through the run, so index 3 takes the 3rd, 6th and 9th convertible
    // things: 3005 in the first lump, 3003 and 58 in the second. Things without a replacement,
    // such as 3004, are not counted.
    const Case cases[] = {
        {"1<Enter>", {1, 65, 3004, 3002, 71, 23, 2001, 85}, {64, 2013, 86, 58}},
        {"2<Enter>", {1, 9, 3004, 69, 3005, 23, 82, 35}, {3003, 83, 2028, 66}},
        {"3<Enter>3<Enter>", {1, 9, 3004, 3002, 71, 23, 2001, 35}, {64, 2013, 2028, 66}},
        {"3<Enter>1<Enter>", {1, 65, 3004, 69, 71, 23, 82, 85}, {64, 83, 86, 66}},
        {"3<Enter>2.5<Enter>", FirstTypes, SecondTypes},
        {"2.5<Enter>", FirstTypes, SecondTypes},
        {"4<Enter>", FirstTypes, SecondTypes},
        // Refused replies are asked for again; "2" followed by a letter counts as 2.
        {"0<Enter>5<Enter>x<Enter><Enter>2x<Enter>", {1, 9, 3004, 69, 3005, 23, 82, 35}, {3003, 83, 2028, 66}},
        {"3<Enter>0<Enter>abc<Enter><Enter>3<Enter>", {1, 9, 3004, 3002, 71, 23, 2001, 35}, {64, 2013, 2028, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Written again for each case, because the run before may have converted it.
        directory.WriteFile("things.wad", Wad(FirstTypes, SecondTypes));
        ToolRun run(std::string("things.wad<Enter>2<Enter>") + c.keys);
        EXPECT_EQ(vorn::testing::RunImporter(run).exitCode, 0);
        EXPECT_EQ(directory.ReadFile("things.wad"), Wad(c.first, c.second));
        // Every lump holds convertible things, so the work copy always replaces
        // the user's file, even when none was chosen.
        EXPECT_FALSE(directory.Exists("vornwork.wad"));
        // The log holds one line even after several runs in this directory, so each run must begin
        // it anew.
        EXPECT_EQ(directory.ReadFile("vornimpt.log"), " Checking Thing = UNKNOWN\r\n") << "only the type-23 thing";
    }
}

TEST_F(ThingPass, NamesEveryThingAndLogsOnlyTheUnknownOnes) {
    directory.WriteFile(
        "things.wad",
        PwadBuilder()
            .AddLump(
                "THINGS",
                ThingsLump({{.type = 3}, {.type = 9}, {.type = 23}, {.type = 3007}, {.type = 65535}, {.type = 3006}}))
            .Build());
    // The method reply 3.0 counts as 3 and brings up the thing dialogue. Choice 1 there converts
    // type 9: type 3 before it has no replacement, so 9 is the first that counts.
    ToolRun run("things.wad<Enter>3.0<Enter>1<Enter>");
    vorn::testing::LastWorkingScreen atEnd(run);
    vorn::testing::RunImporter(run);
    ASSERT_TRUE(atEnd.screen);
    const vorn::platform::TextScreen& screen = *atEnd.screen;
    EXPECT_EQ(PanelText(screen, 12), " Checking Thing = PLAYER 3 START");
    EXPECT_EQ(PanelText(screen, 13), " Checking Thing = SERGEANT...FIXED");
    // PanelText gives only the characters, so the change of colour within the row is checked on
    // single cells.
    EXPECT_EQ(screen.CellAt(13, 12).foreground, 11);
    EXPECT_EQ(screen.CellAt(13, 38).foreground, 4);
    EXPECT_EQ(PanelText(screen, 14), " Checking Thing = UNKNOWN");
    EXPECT_EQ(PanelText(screen, 15), " Checking Thing = UNKNOWN");
    EXPECT_EQ(PanelText(screen, 16), " Checking Thing = UNKNOWN");
    EXPECT_EQ(PanelText(screen, 17), " Checking Thing = LOST SOUL");
    EXPECT_EQ(directory.ReadFile("vornimpt.log"),
              " Checking Thing = UNKNOWN\r\n Checking Thing = UNKNOWN\r\n Checking Thing = UNKNOWN\r\n");
}

TEST_F(ThingPass, MethodOneShowsNoThingDialogueAndLeavesThingsAlone) {
    const std::string wad = Wad(FirstTypes, SecondTypes);
    directory.WriteFile("things.wad", wad);
    ToolRun run("things.wad<Enter>1<Enter>");
    EXPECT_EQ(vorn::testing::RunImporter(run).exitCode, 0) << "no key is left for a dialogue";
    EXPECT_EQ(directory.ReadFile("things.wad"), wad);
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), "");
    // Without a conversion the work copy does not take the place of the user's file and stays in
    // the directory.
    EXPECT_TRUE(directory.Exists("vornwork.wad"));
}

TEST_F(ThingPass, DialogueScreen) {
    directory.WriteFile("things.wad", Wad(FirstTypes, SecondTypes));
    // The dialogue refuses 7 and asks again; there the script ends, which leaves the dialogue on
    // the screen for the comparison.
    ToolRun run("things.wad<Enter>2<Enter>7<Enter>");
    EXPECT_TRUE(vorn::testing::RunImporter(run).scriptRanOut);
    ExpectScreenMatchesGolden(run.Screen(), "importer/thing-dialogue");
}

}  // namespace
