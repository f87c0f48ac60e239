#include "frontend/merge/RangeMerge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using vorn::doom2::ReadSpriteName;
using vorn::merge::HoldsRanges;
using vorn::merge::MergeRanges;
using vorn::merge::RangeLump;
using vorn::merge::RangeMerge;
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

// A merged range as "name" for the IWAD's lumps and "+name" for the PWAD's;
// an IWAD lump put under another name as "name>new", and "name>new~" mirrored.
std::vector<std::string> Shown(const std::vector<RangeLump>& lumps, const WadDirectory& iwad,
                               const WadDirectory& pwad) {
    std::vector<std::string> shown;
    for (const RangeLump& lump : lumps) {
        shown.push_back(lump.fromIwad ? iwad.entries[lump.entry].name : "+" + pwad.entries[lump.entry].name);
        if (!lump.name.empty()) shown.back() += ">" + lump.name + (lump.mirrored ? "~" : "");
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
    const struct {
        const char* what;
        std::vector<std::string> pwad;
        std::vector<std::string> sprites;
    } cases[] = {
        // POSSA's five lumps give way to POSSA0; SARGB2C8 draws frame C too,
        // so it stays for frame B alone, as SARGB2; POSSB1 and TROOA0 stay.
        {"the second frame of a pair replaced",
         {"SS_START", "POSSA0", "SARGC1", "VORNA0", "SS_END"},
         {"POSSB1", "TROOA0", "SARGB2C8>SARGB2", "+POSSA0", "+SARGC1", "+VORNA0"}},
        // The engine drew C8 as SARGB2C8 mirrored: a mirrored copy draws it now.
        {"the first frame of a pair replaced",
         {"S_START", "SARGB0", "S_END"},
         {"POSSA1", "POSSA2A8", "POSSA3A7", "POSSA4A6", "POSSA5", "POSSB1", "TROOA0", "SARGB2C8>SARGC8~", "SARGC1",
          "+SARGB0"}},
        {"both frames of a pair replaced",
         {"S_START", "SARGB0", "SARGC0", "S_END"},
         {"POSSA1", "POSSA2A8", "POSSA3A7", "POSSA4A6", "POSSA5", "POSSB1", "TROOA0", "+SARGB0", "+SARGC0"}},
    };
    for (const auto& c : cases) {
        const WadDirectory pwad = Directory("PWAD", c.pwad);
        const RangeMerge merge = MergeRanges(TheIwad, pwad);
        EXPECT_EQ(Shown(merge.sprites, TheIwad, pwad), c.sprites) << c.what;
        EXPECT_TRUE(merge.framesLeftShort.empty()) << c.what;
        EXPECT_TRUE(merge.flats.empty()) << c.what;
    }
}

TEST(RangeMerge, AMirroredPictureHasItsColumnsInReverseOrderAndItsOffsetsKept) {
    // Width 3, height 1, offsets 1 and 2, columns at 20, 25 and 30.
    const std::vector<std::uint8_t> picture = {3, 0, 1, 0, 1, 0, 2, 0, 20, 0, 0, 0, 25, 0, 0, 0, 30, 0, 0, 0, 0xff};
    EXPECT_EQ(vorn::merge::MirroredPicture(picture),
              (std::vector<std::uint8_t>{3, 0, 1, 0, 1, 0, 2, 0, 30, 0, 0, 0, 25, 0, 0, 0, 20, 0, 0, 0, 0xff}));
    // A picture shorter than its column table, or of no columns, is none.
    EXPECT_FALSE(vorn::merge::MirroredPicture(std::span(picture).first(16)));
    EXPECT_FALSE(vorn::merge::MirroredPicture(std::vector<std::uint8_t>(8, 0)));
}

// The engine finds a flat by the last lump of its name, and a bare one stands
// past its table: one of a flat's size goes into the range in its place.
TEST(RangeMerge, ALumpOfAFlatsNameAndSizeOutsideEveryRangeJoinsTheRange) {
    WadDirectory pwad =
        Directory("PWAD", {"MAP01", "NUKAGE2", "FLOOR4_8", "VORNFLAT", "FF_START", "NUKAGE3", "FF_END"});
    pwad.entries[2].size = 10;  // no flat
    const RangeMerge merge = MergeRanges(TheIwad, pwad);
    EXPECT_EQ(Shown(merge.flats, TheIwad, pwad),
              (std::vector<std::string>{"FLOOR4_8", "NUKAGE1", "+NUKAGE2", "+NUKAGE3"}));
    EXPECT_EQ(merge.moved, (std::vector<bool>{false, true, false, false, true, true, true}));
    // Alone it makes a merge too.
    EXPECT_TRUE(MergeRanges(TheIwad, Directory("PWAD", {"MAP01", "NUKAGE1"})).Any());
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
