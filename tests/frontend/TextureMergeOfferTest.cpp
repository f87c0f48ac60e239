// The texture merge offered after a menu import: the question, the IWAD's
// path with its default, the merge and the report again.
#include "MenuHarness.h"
#include "TextureMergeFixtures.h"
#include "frontend/FrontEnd.h"
#include "frontend/TextureMergeOffer.h"
#include "support/SmallIwad.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace vorn;
using vorn::testing::ExpectScreenMatchesGolden;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

// The scratch directory holds DOOM2.WAD and the imported OWN.WAD.
struct OfferRun {
    explicit OfferRun(std::string_view script) : run(script) {
        scratch.WriteFile("DOOM2.WAD", vorn::testing::Iwad());
        scratch.WriteFile("OWN.WAD", vorn::testing::Pwad());
    }
    vorn::testing::RunResult Go(const std::vector<std::string>& places = {}) {
        frontend::ToolOutcome importer;
        importer.replacedFiles = {"OWN.WAD"};
        return run.Run(
            [&](platform::Pc& pc) {
                frontend::OfferTextureMergeFor(pc, vorn::testing::SourcePath("data").string(), importer, places);
            },
            {});
    }
    bool Merged() const { return scratch.ReadFile("OWN.WAD") != vorn::testing::Pwad(); }
    ScratchDirectory scratch;
    ToolRun run;
};

TEST(TextureMergeOffer, YesAndEnterMergeWithTheDefaultIwadAndShowTheReportAgain) {
    OfferRun asked("");
    EXPECT_TRUE(asked.Go().scriptRanOut) << "the question waits for a key";
    ExpectScreenMatchesGolden(asked.run.Screen(), "frontend/texture-merge-question");

    OfferRun merged("y<Enter>");
    EXPECT_TRUE(merged.Go().scriptRanOut) << "the outcome waits for ENTER";
    ExpectScreenMatchesGolden(merged.run.Screen(), "frontend/texture-merge-done");
    EXPECT_TRUE(merged.Merged());

    OfferRun reported("y<Enter><Enter>");
    reported.Go();
    EXPECT_NE(reported.run.Row(2).find("Conversion Report"), std::string::npos) << reported.run.Row(2);
}

TEST(TextureMergeOffer, NoOrEscLeaveThePwadAndATypedPathIsUsed) {
    for (const char* script : {"n", "<Esc>"}) {
        OfferRun declined(script);
        EXPECT_FALSE(declined.Go().scriptRanOut) << script;
        EXPECT_FALSE(declined.Merged()) << script;
    }
    // A PWAD typed as the IWAD: the refusal is shown and the file stays.
    OfferRun refused("yOWN.WAD<Enter>");
    EXPECT_TRUE(refused.Go().scriptRanOut);
    EXPECT_FALSE(refused.Merged());
    EXPECT_NE(refused.run.Row(8).find("the IWAD and the PWAD are the same file"), std::string::npos)
        << refused.run.Row(8);
    // No DOOM2.WAD here and none in the places: ENTER alone asks again.
    OfferRun nothing("y<Enter>");
    std::filesystem::rename("DOOM2.WAD", "IWADS.BIN");
    EXPECT_TRUE(nothing.Go({"/nonexistent/doom2.wad"}).scriptRanOut);
    EXPECT_FALSE(nothing.Merged());
    EXPECT_NE(nothing.run.Row(16).find("No IWAD was found: type it again, ESC gives up."), std::string::npos)
        << nothing.run.Row(16);
    // A mistyped path asks again: ENTER then takes the default, ESC gives up.
    OfferRun retyped("yDOOM3.WAD<Enter><Enter><Enter>");
    retyped.Go();
    EXPECT_TRUE(retyped.Merged());
    OfferRun givenUp("yDOOM3.WAD<Enter><Esc>");
    EXPECT_FALSE(givenUp.Go().scriptRanOut) << "ESC ends the offer";
    EXPECT_FALSE(givenUp.Merged());
    OfferRun shown("yDOOM3.WAD<Enter>");
    EXPECT_TRUE(shown.Go().scriptRanOut);
    EXPECT_NE(shown.run.Row(16).find("DOOM3.WAD is not there: type it again, ESC gives up."), std::string::npos)
        << shown.run.Row(16);
    OfferRun typed("yIWADS.BIN<Enter>");
    std::filesystem::rename("DOOM2.WAD", "IWADS.BIN");
    typed.Go();
    EXPECT_TRUE(typed.Merged());
}

TEST(TextureMergeOffer, TheDefaultIsDoomTwoWadHereThenTheFirstPlaceThatExists) {
    ScratchDirectory scratch;
    vorn::platform::FileSystem files;
    scratch.WriteFile("freedoom2.wad", "x");
    const std::string place = (scratch.Path() / "freedoom2.wad").string();
    EXPECT_EQ(frontend::DefaultIwadPath(files, {"/nonexistent/doom2.wad", place}), place);
    EXPECT_EQ(frontend::DefaultIwadPath(files, {"/nonexistent/doom2.wad"}), "");
    scratch.WriteFile("Doom2.Wad", "x");
    EXPECT_EQ(frontend::DefaultIwadPath(files, {place}), "Doom2.Wad");
}

TEST(TextureMergeOffer, TheIwadTypedIsKeptAsThePlayersWhenItIsOneOfDoomTwosAndThenComesFirst) {
    ScratchDirectory scratch;
    vorn::platform::FileSystem files;
    scratch.WriteFile("MINE.WAD", vorn::testing::SmallDoomTwoIwad());
    scratch.WriteFile("doom2.wad", "x");
    scratch.WriteFile("PWAD.WAD", vorn::testing::Pwad());
    frontend::KeepPlayersIwad(files, "PWAD.WAD");
    frontend::KeepPlayersIwad(files, "MISSING.WAD");
    EXPECT_FALSE(std::filesystem::exists("vornhald.ini")) << "only a DOOM II IWAD is kept";
    EXPECT_EQ(frontend::PlayersIwadPath(files, {}), "doom2.wad");
    frontend::KeepPlayersIwad(files, "MINE.WAD");
    EXPECT_EQ(scratch.ReadFile("vornhald.ini"), "KeepOriginals=yes\r\nIwad=MINE.WAD\r\n");
    EXPECT_EQ(frontend::PlayersIwadPath(files, {}), "MINE.WAD");
    std::filesystem::remove("MINE.WAD");
    EXPECT_EQ(frontend::PlayersIwadPath(files, {}), "doom2.wad") << "a kept IWAD that is gone gives way";
}

// Stands in for VORNPWI: the import leaves OWN.WAD, with its own texture lumps.
class ImportingChildren : public platform::ChildPrograms {
public:
    explicit ImportingChildren(std::string pwad) : pwad(std::move(pwad)) {}
    platform::ChildEnd Run(const std::string&, const std::vector<std::string>&,
                           const std::map<std::string, std::optional<std::string>>&) override {
        std::ofstream("OWN.WAD", std::ios::binary) << pwad;
        return {0, {}, {(std::filesystem::current_path() / "OWN.WAD").string()}};
    }
    std::string pwad;
};

TEST(TextureMergeOffer, TheMenuAsksAfterAnImportOnlyWhenThePwadsLumpsHideDoomTwosTextures) {
    const struct {
        const char* what;
        std::string pwad;
        bool asked;
    } cases[] = {
        {"own TEXTURE1", vorn::testing::Pwad(), true},
        {"no texture lumps",
         vorn::testing::PwadBuilder()
             .AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, vorn::testing::Walls("X"), {}, {}))
             .Build(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The import, ESC on the IWAD's question and on the report: the merge's question, or the status window.
        vorn::testing::MenuRun<ImportingChildren> menu("<Enter><Esc><Esc>", c.pwad);
        menu.scratch.WriteFile("DOOM2.WAD", vorn::testing::Iwad());
        EXPECT_TRUE(menu.Go().scriptRanOut);
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += menu.run.Row(row) + "\n";
        EXPECT_EQ(screen.find("Merge DOOM II's textures") != std::string::npos, c.asked) << screen;
    }
}

// A PWAD made for DOOM II already is refused by the real importer, which names
// it to the menu; the menu then offers the merge when its report names it.
TEST(TextureMergeOffer, APwadTheImporterRefusesIsStillOfferedTheMergeWhenItsReportNamesIt) {
    const std::string plain =
        vorn::testing::PwadBuilder()
            .AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, vorn::testing::Walls("STARTAN3"), {}, {}))
            .Build();
    const std::string ownFlat = vorn::testing::PwadBuilder()
                                    .AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, vorn::testing::Walls("STARTAN3"),
                                                                               {.floorFlat = "MYFLAT"}, {}))
                                    .AddLump("FF_START", "")
                                    .AddLump("MYFLAT", std::string(4096, 'm'))
                                    .AddLump("FF_END", "")
                                    .Build();
    const struct {
        const char* what;
        std::string pwad;
        const char* keys;   // the menu's: Import, a key on the status window, ESC on the IWAD's question, the offer's
        const char* shown;  // on the screen where the keys run out
        bool merged;
    } cases[] = {
        {"own TEXTURE1", vorn::testing::Pwad(), "<Enter><Enter><Esc>", "Merge DOOM II's textures", false},
        {"own TEXTURE1, merged", vorn::testing::Pwad(), "<Enter><Enter><Esc>y<Enter><Enter>", "Conversion Report",
         true},
        {"own TEXTURE1, declined", vorn::testing::Pwad(), "<Enter><Enter><Esc>n", "Choose a tool...", false},
        {"nothing the merge fixes", plain, "<Enter><Enter><Esc>", "Choose a tool...", false},
        // Its own flat stops the engine only where it is drawn, and the offer says so.
        {"an own flat", ownFlat, "<Enter><Enter><Esc>", "Merge the IWAD's flats and sprites", false},
        {"an own flat, merged", ownFlat, "<Enter><Enter><Esc>y<Enter><Enter>", "Conversion Report", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vorn::testing::MenuRun<vorn::testing::InProcessChildren> menu(c.keys, "OWN.WAD<Enter>1<Enter>");
        menu.scratch.WriteFile("DOOM2.WAD", vorn::testing::Iwad());
        menu.scratch.WriteFile("OWN.WAD", c.pwad);
        EXPECT_TRUE(menu.Go().scriptRanOut);
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += menu.run.Row(row) + "\n";
        EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
        EXPECT_EQ(screen.find("What the import changed"), std::string::npos) << "no import changed it\n" << screen;
        EXPECT_EQ(menu.scratch.ReadFile("OWN.WAD") != c.pwad, c.merged);
    }
}

// The status window's last words after the import agree with the report on
// the converted file: a stop is said, with what fixes it.
TEST(TextureMergeOffer, TheStatusWindowSaysWhenTheReportEndsInAStop) {
    const struct {
        const char* what;
        std::string pwad;
        const char* keys;
        const char* words;
    } cases[] = {
        {"own TEXTURE1, the merge declined", vorn::testing::Pwad(), "<Enter><Esc><Esc>n",
         "Converted, but DOOM II stops on OWN.WAD: the texture merge fixes it (vornhalder --merge-textures IWAD "
         "OWN.WAD)."},
        {"a wall no WAD holds",
         vorn::testing::PwadBuilder()
             .AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, vorn::testing::Walls("X"), {}, {}))
             .Build(),
         "<Enter><Esc><Esc>",
         "Converted, but DOOM II stops on OWN.WAD: vornhalder --report OWN.WAD says what stops it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vorn::testing::MenuRun<ImportingChildren> menu(c.keys, c.pwad);
        menu.scratch.WriteFile("DOOM2.WAD", vorn::testing::Iwad());
        EXPECT_TRUE(menu.Go().scriptRanOut);
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += menu.run.Row(row) + "\n";
        // The window's lines, each inside its frame, joined.
        std::string words;
        for (std::size_t at = 0; (at = screen.find("\xe2\x94\x82", at)) != std::string::npos;) {
            const std::size_t end = screen.find("\xe2\x94\x82", at + 3);
            if (end == std::string::npos || screen.find('\n', at) < end) {
                at += 3;
                continue;
            }
            std::string line = screen.substr(at + 3, end - at - 3);
            line.erase(0, line.find_first_not_of(' '));
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) words += (words.empty() ? "" : " ") + line;
            at = end + 3;
        }
        EXPECT_NE(words.find(c.words), std::string::npos) << screen;
    }
}

}  // namespace
