// The line that plays a converted PWAD: the engine found, each word quoted
// for a shell where it needs it, and the first map's slot.
#include "frontend/play/PlayLine.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace vorn;

// Exercises the play functions on real files in a scratch directory, reached by relative names.
// The first test covers the search for an engine, the command built from its words, and a PWAD
// that is not there. The second writes one small WAD after another and asks two questions of each:
// which slot to warp to, and whether the file can be played as it stands.
TEST(PlayLine, TheEngineFoundTheWordsQuotedAndTheFirstSlot) {
    vorn::testing::ScratchDirectory scratch;
    fs::create_directories("a");
    fs::create_directories("b");
    for (const char* engine : {"b/second-engine", "a/third-engine"}) {
        std::ofstream(engine) << "#!/bin/sh\n";
        // The execute permission is all that sets these two apart from first-engine below, which
        // exists but must be passed over.
        fs::permissions(engine, fs::perms::owner_all);
    }
    std::ofstream("a/first-engine") << "not runnable";
    const std::vector<std::string> engines = {"first-engine", "second-engine", "third-engine"};
    // Directory a comes first and holds third-engine, yet second-engine in b is expected: the
    // order of the engines outranks the order of the directories.
    const std::string path = (scratch.Path() / "a").string() + ":" + (scratch.Path() / "b").string();
    EXPECT_EQ(play::FindEngine(path, engines), "second-engine") << "the first runnable one, in the engines' order";
    EXPECT_EQ(play::FindEngine("", {"no-such-engine"}), "");

    EXPECT_EQ(play::PlayLine("chocolate-doom", "/usr/share/games/doom/freedoom2.wad", "e1m1.wad", 1),
              "chocolate-doom -iwad /usr/share/games/doom/freedoom2.wad -file e1m1.wad -warp 1");
    EXPECT_EQ(play::PlayLine("", "", "my map's <1>.wad", std::nullopt),
              "DOOM-II-ENGINE -iwad DOOM2.WAD -file 'my map'\\''s <1>.wad'");

    EXPECT_EQ(play::FirstMapSlot("missing.wad"), std::nullopt);
    EXPECT_EQ(play::PlanToPlay("missing.wad").way, play::WayToPlay::Plays) << "a line, for the engine to say why";
}

// The slot the line warps to is the engine's: a map is a marker with its
// lumps behind it, found by its name in any letter case; a DOOM PWAD's maps
// are found only once it is imported.
TEST(PlayLine, TheFirstSlotIsTheLowestTheEngineFindsAMapBy) {
    vorn::testing::ScratchDirectory scratch;
    const auto map = [] {
        return vorn::testing::TwoRoomMap(
            {{}}, std::vector<vorn::testing::SidedefSpec>(vorn::testing::TwoRoomSidedefCount, {"-", "-", "STARTAN3"}),
            {}, {});
    };
    // An empty slot does not settle the way by itself: the cases without one end in Plays,
    // ImportFirst or NeverReached, so both values are given for each WAD.
    const struct {
        const char* what;
        std::string wad;
        std::optional<int> slot;
        play::WayToPlay way;
    } cases[] = {
        {"the lowest, not the first in the directory",
         vorn::testing::PwadBuilder().AddLump("DEHACKED", "x").AddMap("MAP07", map()).AddMap("MAP02", map()).Build(), 2,
         play::WayToPlay::Plays},
        {"a marker in lower case, as the engine finds it", vorn::testing::PwadBuilder().AddMap("map03", map()).Build(),
         3, play::WayToPlay::Plays},
        {"markers with no map behind them",
         vorn::testing::PwadBuilder().AddLump("MAP01", {}).AddLump("MAP02", {}).Build(), std::nullopt,
         play::WayToPlay::Plays},
        {"a DOOM PWAD", vorn::testing::PwadBuilder().AddMap("E1M1", map()).Build(), std::nullopt,
         play::WayToPlay::ImportFirst},
        {"a DOOM PWAD whose marker the importer refuses", vorn::testing::PwadBuilder().AddMap("e1m1", map()).Build(),
         std::nullopt, play::WayToPlay::NeverReached},
        {"a map of no slot", vorn::testing::PwadBuilder().AddMap("MAPXY", map()).Build(), std::nullopt,
         play::WayToPlay::NeverReached},
        {"no maps: it adds to the IWAD's", vorn::testing::PwadBuilder().AddLump("DEHACKED", "x").Build(), std::nullopt,
         play::WayToPlay::Plays},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so both calls below must come before the next turn
        // of the loop.
        vorn::testing::WriteWholeFile("maps.wad", c.wad);
        EXPECT_EQ(play::FirstMapSlot("maps.wad"), c.slot);
        EXPECT_EQ(play::PlanToPlay("maps.wad").way, c.way);
    }
}

}  // namespace
