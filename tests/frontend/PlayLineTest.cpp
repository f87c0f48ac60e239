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

TEST(PlayLine, TheEngineFoundTheWordsQuotedAndTheFirstSlot) {
    vorn::testing::ScratchDirectory scratch;
    fs::create_directories("a");
    fs::create_directories("b");
    for (const char* engine : {"b/second-engine", "a/third-engine"}) {
        std::ofstream(engine) << "#!/bin/sh\n";
        fs::permissions(engine, fs::perms::owner_all);
    }
    std::ofstream("a/first-engine") << "not runnable";
    const std::vector<std::string> engines = {"first-engine", "second-engine", "third-engine"};
    const std::string path = (scratch.Path() / "a").string() + ":" + (scratch.Path() / "b").string();
    EXPECT_EQ(play::FindEngine(path, engines), "second-engine") << "the first runnable one, in the engines' order";
    EXPECT_EQ(play::FindEngine("", {"no-such-engine"}), "");

    EXPECT_EQ(play::PlayLine("chocolate-doom", "/usr/share/games/doom/freedoom2.wad", "e1m1.wad", 1),
              "chocolate-doom -iwad /usr/share/games/doom/freedoom2.wad -file e1m1.wad -warp 1");
    EXPECT_EQ(play::PlayLine("", "", "my map's <1>.wad", std::nullopt),
              "DOOM-II-ENGINE -iwad DOOM2.WAD -file 'my map'\\''s <1>.wad'");

    vorn::testing::WriteWholeFile("maps.wad", vorn::testing::PwadBuilder()
                                                  .AddLump("DEHACKED", "x")
                                                  .AddLump("MAP00", {})
                                                  .AddLump("MAP07", {})
                                                  .AddLump("MAP02", {})
                                                  .Build());
    EXPECT_EQ(play::FirstMapSlot("maps.wad"), 7) << "the first in the directory, MAP00 being none";
    vorn::testing::WriteWholeFile("none.wad", vorn::testing::PwadBuilder().AddLump("E1M1", {}).Build());
    EXPECT_EQ(play::FirstMapSlot("none.wad"), std::nullopt);
    EXPECT_EQ(play::FirstMapSlot("missing.wad"), std::nullopt);
}

}  // namespace
