// The menu's "Play a converted PWAD": the PWAD asked for in the menu's own
// prompt, the engine started on it where a display is there, and otherwise
// why not and the command that plays it.
#include "MenuHarness.h"
#include "frontend/PlayOffer.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace vorn;
using vorn::testing::ExpectScreenMatchesGolden;

std::string ConvertedPwad() {
    vorn::testing::PwadBuilder pwad;
    pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{.type = 1}}, {}, {}, {.floorHeight = 16}));
    return pwad.Build();
}

// Stands in for the engine, and for VORNPWI converting CONV.WAD.
class PlayingChildren : public platform::ChildPrograms {
public:
    platform::ChildEnd Run(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>&) override {
        if (fs::path(program).filename() == "vornpwi") {
            vorn::testing::WriteWholeFile("CONV.WAD", ConvertedPwad());
            return {0, {}, {(fs::current_path() / "CONV.WAD").string()}};
        }
        started.push_back({program, arguments});
        return {exitCode, {}, {}};
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    int exitCode = 0;
};

// A menu run with an engine of its own and DOOM2.WAD here, a display unless told.
struct PlayRun : vorn::testing::MenuRun<PlayingChildren> {
    explicit PlayRun(std::string_view script, bool display = true) : MenuRun(script) {
        fs::create_directories("engines");
        std::ofstream("engines/chocolate-doom") << "#!/bin/sh\n";
        fs::permissions("engines/chocolate-doom", fs::perms::owner_all);
        engine = (scratch.Path() / "engines/chocolate-doom").string();
        paths.engineSearchPath = (scratch.Path() / "engines").string();
        vorn::testing::WriteWholeFile("DOOM2.WAD", vorn::testing::PwadBuilder("IWAD").Build());
        vorn::testing::WriteWholeFile("CONV.WAD", ConvertedPwad());
        if (display) run.settings.Set("DISPLAY", ":0");
    }
    std::string Window() const {
        std::string text;
        for (int row = 1; row <= 25; ++row) text += run.Row(row) + "\n";
        return text;
    }
    std::string engine;
};

TEST(PlayOffer, ThePromptAsksForThePwadAndOffersTheLastOneConverted) {
    // ESC first: the question for the player's IWAD comes before.
    PlayRun first("<Down><Enter><Esc>");
    EXPECT_TRUE(first.Go().scriptRanOut) << "the prompt waits";
    ExpectScreenMatchesGolden(first.run.Screen(), "frontend/play-prompt");
    EXPECT_EQ(first.Window().find("ENTER takes"), std::string::npos) << "nothing converted yet";

    // An import, the IWAD's question and its report (ESC each) and status
    // window (a key), then Play takes it with ENTER, asking for the IWAD no more.
    PlayRun after("<Enter><Esc><Esc> <Down><Enter><Enter>");
    after.Go();
    ASSERT_EQ(after.children.started.size(), 1u);
    EXPECT_EQ(after.children.started[0].second,
              (std::vector<std::string>{"-iwad", "DOOM2.WAD", "-file", "CONV.WAD", "-warp", "1"}));
}

TEST(PlayOffer, WithADisplayTheEngineIsStartedOnThePwadFromItsFirstMap) {
    PlayRun run("<Down><Enter><Esc>conv.wad<Enter>");
    EXPECT_TRUE(run.Go().scriptRanOut) << "the status window waits for a key";
    ASSERT_EQ(run.children.started.size(), 1u);
    EXPECT_EQ(run.children.started[0].first, run.engine);
    EXPECT_EQ(run.children.started[0].second,
              (std::vector<std::string>{"-iwad", "DOOM2.WAD", "-file", "CONV.WAD", "-warp", "1"}))
        << "the name found in any letter case";
    ExpectScreenMatchesGolden(run.run.Screen(), "frontend/play-ended");

    PlayRun failed("<Down><Enter><Esc>CONV.WAD<Enter> ");
    failed.children.exitCode = 1;
    failed.Go();
    EXPECT_NE(failed.Window().find("chocolate-doom ended with code 1."), std::string::npos) << failed.Window();
}

TEST(PlayOffer, WithoutADisplayItSaysWhyAndGivesTheCommand) {
    PlayRun run("<Down><Enter><Esc>CONV.WAD<Enter>", false);
    run.Go();
    EXPECT_TRUE(run.children.started.empty());
    ExpectScreenMatchesGolden(run.run.Screen(), "frontend/play-no-display");
    run.run.settings.Set("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_TRUE(frontend::DisplayThere(run.run.settings));
}

TEST(PlayOffer, WhatCannotBePlayedIsSaidAndNothingStarts) {
    const struct {
        const char* what;
        const char* typed;
        std::function<void(PlayRun&)> prepare;
        const char* said;
    } cases[] = {
        {"no engine", "CONV.WAD", [](PlayRun&) { fs::remove("engines/chocolate-doom"); },
         "No DOOM II engine is installed"},
        {"no IWAD", "CONV.WAD", [](PlayRun&) { fs::remove("DOOM2.WAD"); }, "No DOOM II IWAD was found"},
        {"a missing file", "GONE.WAD", {}, "GONE.WAD cannot be read: File not found."},
        {"no WAD", "TEXT.WAD", [](PlayRun&) { vorn::testing::WriteWholeFile("TEXT.WAD", "A level.\r\n"); },
         "TEXT.WAD is no WAD"},
        {"an IWAD", "DOOM2.WAD", {}, "DOOM2.WAD is an IWAD"},
        {"a PWAD not converted", "DOOM.WAD",
         [](PlayRun&) {
             vorn::testing::PwadBuilder pwad;
             pwad.AddMap("E1M1", vorn::testing::TwoRoomMap({{.type = 1}}, {}, {}, {}));
             vorn::testing::WriteWholeFile("DOOM.WAD", pwad.Build());
         },
         "DOOM.WAD holds no DOOM II map (MAP01 to MAP99): import"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayRun run(std::string("<Down><Enter><Esc>") + c.typed + "<Enter>");
        if (c.prepare) c.prepare(run);
        run.Go();
        EXPECT_TRUE(run.children.started.empty());
        EXPECT_NE(run.Window().find(c.said), std::string::npos) << run.Window();
    }
    // ENTER with nothing to take, or ESC even with something, goes back to the menu.
    for (const char* keys : {"<Down><Enter><Esc><Enter>", "<Enter><Esc><Esc> <Down><Enter>CONV<Esc>"}) {
        SCOPED_TRACE(keys);
        PlayRun none(keys);
        none.Go();
        EXPECT_TRUE(none.children.started.empty());
        EXPECT_NE(none.Window().find("Nothing to play."), std::string::npos) << none.Window();
        EXPECT_EQ(none.Window().find("Play├"), std::string::npos) << "no window stays";
    }
}

}  // namespace
