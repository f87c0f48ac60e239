#include "frontend/merge/RangeMerge.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vorn::merge::HoldsRanges;
using vorn::merge::MergeRanges;
using vorn::merge::RangeLump;
using vorn::merge::RangeMerge;
using vorn::doom2::ReadSpriteName;
using vorn::wad::WadDirectory;

// A directory of `names`; a name with a '/' suffix is a marker of no bytes.
WadDirectory Directory(const char* identification, const std::vector<std::string>& names) {
    WadDirectory directory{identification, {}};
    for (const std::string& name : names) {
        const bool marker = name.ends_with("_START") || name.ends_with("_END");
        directory.entries.push_back({name, {}, 0, marker ? 0u : 4096u});
    }
    return directory;
}

// A merged range as "name" for the IWAD's lumps and "+name" for the PWAD's.
std::vector<std::string> Shown(const std::vector<RangeLump>& lumps, const WadDirectory& iwad,
                               const WadDirectory& pwad) {
    std::vector<std::string> shown;
    for (const RangeLump& lump : lumps) {
        shown.push_back(lump.fromIwad ? iwad.entries[lump.entry].name : "+" + pwad.entries[lump.entry].name);
    }
    return shown;
}

const WadDirectory TheIwad =
    Directory("IWAD", {"MAP01",  "F_START", "F1_START", "FLOOR4_8", "NUKAGE1",  "NUKAGE2",  "NUKAGE3",
                       "F1_END", "F_END",   "S_START",  "POSSA1",   "POSSA2A8", "POSSA3A7", "POSSA4A6",
                       "POSSA5", "POSSB1",  "TROOA0",   "SARGB2C8", "SARGC1",   "S_END"});

TEST(RangeMerge, FlatsOfEitherMarkerStyleTakeTheirNamesakesPlaceAndNewOnesComeBehind) {
    struct Case {
        const char* what;
        std::vector<std::string> pwad;
        std::vector<std::string> flats;
    };
    const Case cases[] = {
        {"FF_START..FF_END",
         {"MAP01", "FF_START", "VORNFLAT", "NUKAGE2", "FF_END"},
         {"FLOOR4_8", "NUKAGE1", "+NUKAGE2", "NUKAGE3", "+VORNFLAT"}},
        {"F_START..F_END, and FF_START closed by F_END",
         {"F_START", "NUKAGE3", "F_END", "FF_START", "VORNFLAT", "F_END"},
         {"FLOOR4_8", "NUKAGE1", "NUKAGE2", "+NUKAGE3", "+VORNFLAT"}},
        {"the last of two flats of one name, in the first one's place",
         {"FF_START", "VORNFLAT", "FLOOR4_8", "FF_END", "FF_START", "FLOOR4_8", "FF_END"},
         {"+FLOOR4_8", "NUKAGE1", "NUKAGE2", "NUKAGE3", "+VORNFLAT"}},
    };
    for (const Case& c : cases) {
        const WadDirectory pwad = Directory("PWAD", c.pwad);
        const RangeMerge merge = MergeRanges(TheIwad, pwad);
        EXPECT_EQ(Shown(merge.flats, TheIwad, pwad), c.flats) << c.what;
        EXPECT_TRUE(merge.sprites.empty()) << c.what;
        // Every lump and marker of the PWAD's ranges leaves its place; MAP01 stays.
        for (std::size_t i = 0; i < pwad.entries.size(); ++i) {
            EXPECT_EQ(merge.moved[i], pwad.entries[i].name != "MAP01") << c.what << ": " << pwad.entries[i].name;
        }
    }
    // Of two FLOOR4_8, the engine's, the last, is taken.
    const WadDirectory twice = Directory("PWAD", cases[2].pwad);
    EXPECT_EQ(MergeRanges(TheIwad, twice).flats[0].entry, 5u);
}

TEST(RangeMerge, ASpriteFrameOfThePwadReplacesEveryLumpOfTheIwadThatDrawsThatFrame) {
    const WadDirectory pwad = Directory("PWAD", {"SS_START", "POSSA0", "SARGC1", "VORNA0", "SS_END"});
    const RangeMerge merge = MergeRanges(TheIwad, pwad);
    // POSSA's five lumps give way to POSSA0; SARGB2C8 draws frame C too, so it
    // goes with SARGC1; POSSB1 and TROOA0 stay.
    EXPECT_EQ(Shown(merge.sprites, TheIwad, pwad),
              (std::vector<std::string>{"POSSB1", "TROOA0", "+POSSA0", "+SARGC1", "+VORNA0"}));
    // SARGB2C8 drew SARGB's rotations 2 and 8 too, which the engine now misses.
    EXPECT_EQ(merge.framesLeftShort, std::vector<std::string>{"SARGB"});
    EXPECT_TRUE(merge.flats.empty());
}

TEST(RangeMerge, APwadWithoutFlatsOrSpritesOfItsOwnMovesNothing) {
    const WadDirectory pwad = Directory("PWAD", {"MAP01", "F_START", "F_END", "S_START", "S_END", "STIMA0"});
    const RangeMerge merge = MergeRanges(TheIwad, pwad);
    EXPECT_FALSE(merge.Any());
    EXPECT_EQ(merge.moved, std::vector<bool>(pwad.entries.size(), false));
    // A start never closed is no range: the map lumps behind it stay.
    const WadDirectory open = Directory("PWAD", {"F_START", "MAP01", "THINGS", "FF_START", "VORNFLAT"});
    EXPECT_FALSE(MergeRanges(TheIwad, open).Any());
}

TEST(RangeMerge, APwadHoldsTheMergeOnlyWithOneRangeOfItsOwnLumpsInTheMergesOrder) {
    const WadDirectory merged =
        Directory("PWAD", {"MAP01", "F_START", "FLOOR4_8", "NUKAGE1", "NUKAGE2", "NUKAGE3", "VORNFLAT", "F_END"});
    EXPECT_TRUE(HoldsRanges(merged, MergeRanges(TheIwad, merged)));
    const WadDirectory notYet = Directory("PWAD", {"MAP01", "F_START", "NUKAGE2", "VORNFLAT", "F_END"});
    EXPECT_FALSE(HoldsRanges(notYet, MergeRanges(TheIwad, notYet)));
    const WadDirectory twoRanges = Directory(
        "PWAD", {"FF_START", "FF_END", "F_START", "FLOOR4_8", "NUKAGE1", "NUKAGE2", "NUKAGE3", "VORNFLAT", "F_END"});
    EXPECT_FALSE(HoldsRanges(twoRanges, MergeRanges(TheIwad, twoRanges)));
}

TEST(RangeMerge, SpriteNamesAreReadAsTheEngineReadsThem) {
    struct Case {
        const char* name;
        bool read;
        std::string frames;
    };
    const Case cases[] = {{"POSSA0", true, "A"},    {"POSSA2A8", true, "AA"}, {"SARGB2C8", true, "BC"},
                          {"PLAY]1", true, "]"},    {"POSSA9", false, ""},    {"POSS^1", false, ""},
                          {"POSSA", false, ""},     {"POSSA1B", false, ""},   {"POSSA1B9", false, ""},
                          {"POSSA2A8X", false, ""}, {"", false, ""}};
    for (const Case& c : cases) {
        const auto read = ReadSpriteName(c.name);
        ASSERT_EQ(read.has_value(), c.read) << c.name;
        if (read) {
            EXPECT_EQ(std::string(read->frames.begin(), read->frames.end()), c.frames) << c.name;
        }
    }
}

}  // namespace
