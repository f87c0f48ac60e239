// The player's DOOM II IWAD at the menu: asked for once, the first time an
// import's report needs it, kept in vornhald.ini, and shown and changed by
// the menu's IWAD entry.
#include "MenuHarness.h"
#include "TextureMergeFixtures.h"
#include "support/SmallIwad.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace vorn;
using vorn::testing::ExpectScreenMatchesGolden;

// A DOOM II IWAD the menu keeps.
std::string KeptIwad() { return vorn::testing::SmallDoomTwoIwad(); }

// Stands in for VORNPWI: each import leaves CONV.WAD converted.
class ConvertingChildren : public platform::ChildPrograms {
public:
    platform::ChildEnd Run(const std::string&, const std::vector<std::string>&,
                           const std::map<std::string, std::optional<std::string>>&) override {
        ++starts;
        vorn::testing::PwadBuilder pwad;
        pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, vorn::testing::Walls("STARTAN3"), {}, {}));
        vorn::testing::WriteWholeFile("CONV.WAD", pwad.Build());
        return {0, {}, {(fs::current_path() / "CONV.WAD").string()}};
    }
    int starts = 0;
};

// The menu with DOOM2.WAD, a DOOM II IWAD, in its directory.
struct IwadRun : vorn::testing::MenuRun<ConvertingChildren> {
    explicit IwadRun(std::string_view script) : MenuRun(script) {
        vorn::testing::WriteWholeFile("DOOM2.WAD", KeptIwad());
    }
    std::string Ini() const { return fs::exists("vornhald.ini") ? vorn::testing::ReadWholeFile("vornhald.ini") : ""; }
};

TEST(PlayersIwad, TheFirstImportAsksOnceAndKeepsTheIwadTaken) {
    IwadRun asked("<Enter>");
    EXPECT_TRUE(asked.Go().scriptRanOut) << "the question waits";
    ExpectScreenMatchesGolden(asked.run.Screen(), "frontend/iwad-question");

    // ENTER takes DOOM2.WAD; the report comes next, then the status window, then the menu.
    IwadRun taken("<Enter><Enter><Esc> ");
    EXPECT_TRUE(taken.Go().scriptRanOut);
    EXPECT_EQ(taken.Ini(), "KeepOriginals=yes\r\nIwad=DOOM2.WAD\r\n");
    EXPECT_NE(taken.run.Row(10).find("DOOM II IWAD  < DOOM2.WAD >"), std::string::npos) << taken.run.Row(10);

    // ESC gives up: nothing is kept, and the next import of this run asks no more.
    IwadRun givenUp("<Enter><Esc><Esc> <Enter>");
    EXPECT_TRUE(givenUp.Go().scriptRanOut);
    EXPECT_EQ(givenUp.children.starts, 2);
    EXPECT_NE(givenUp.run.Row(2).find("Conversion Report"), std::string::npos) << givenUp.run.Row(2);
    EXPECT_EQ(givenUp.Ini(), "");
}

// A settings file that cannot be written (another user's, say) does not lose
// the answer: the rest of the run judges against the IWAD given.
TEST(PlayersIwad, AnIwadTheSettingsCannotKeepIsTakenForTheRun) {
    IwadRun unsaved("<Enter><Enter>");
    fs::create_directory("vornhald.ini");
    EXPECT_TRUE(unsaved.Go().scriptRanOut);
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += unsaved.run.Row(row) + "\n";
    EXPECT_NE(screen.find("Judged against the IWAD"), std::string::npos) << screen;
    EXPECT_NE(screen.find("DOOM2.WAD"), std::string::npos) << screen;

    IwadRun next("<Enter><Esc>");
    EXPECT_TRUE(next.Go().scriptRanOut);
    EXPECT_NE(next.run.Row(2).find("Conversion Report"), std::string::npos) << "a new run asks again, and ESC gives up";
}

TEST(PlayersIwad, AMistypedPathOrAFileThatIsNoDoomTwoIwadIsAskedAgain) {
    const struct {
        const char* keys;
        const char* said;  // on the row under the path
    } cases[] = {
        {"<Enter>NOPE.WAD<Enter>", "NOPE.WAD is not there: type it again, ESC gives up."},
        {"<Enter>CONV.WAD<Enter>", "CONV.WAD is no DOOM II IWAD: type it again, ESC gives up."},
        // A long name keeps its end, and the line its words.
        {"<Enter>a pwad whose name is long.wad<Enter>",
         "...ame is long.wad is no DOOM II IWAD: type it again, ESC gives up.  \xe2\x94\x82"},
        {"<Enter>a missing file whose name is long.wad<Enter>",
         "...hose name is long.wad is not there: type it again, ESC gives up.  \xe2\x94\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        IwadRun run(c.keys);
        vorn::testing::WriteWholeFile("a pwad whose name is long.wad", vorn::testing::PwadBuilder().Build());
        EXPECT_TRUE(run.Go().scriptRanOut);
        EXPECT_NE(run.run.Row(16).find(c.said), std::string::npos) << run.run.Row(16);
        EXPECT_EQ(run.Ini(), "");
    }
    IwadRun retyped("<Enter>CONV.WAD<Enter>doom2.wad<Enter>");
    retyped.Go();
    EXPECT_EQ(retyped.Ini(), "KeepOriginals=yes\r\nIwad=DOOM2.WAD\r\n") << "found in any letter case";
}

TEST(PlayersIwad, TheMenuEntryShowsTheKeptIwadsNameAndEnterOrAnArrowChangesIt) {
    // A long name in a deep folder: the entry shortens the name, the question the path.
    const std::string folder = "iwads/a folder with a rather long name/and one more";
    const std::string kept = folder + "/freedoom2-as-the-player-renamed-it.wad";
    const auto withKept = [&](IwadRun&) {
        fs::create_directories(folder);
        vorn::testing::WriteWholeFile(kept, KeptIwad());
        vorn::testing::WriteWholeFile("vornhald.ini", "Iwad=" + kept + "\r\n");
    };
    IwadRun shown("<Down><Down>");
    withKept(shown);
    EXPECT_TRUE(shown.Go().scriptRanOut);
    ExpectScreenMatchesGolden(shown.run.Screen(), "frontend/menu-iwad-kept");

    IwadRun entered("<Down><Down><Enter>");
    withKept(entered);
    EXPECT_TRUE(entered.Go().scriptRanOut);
    EXPECT_NE(entered.run.Row(14).find("ENTER takes ...e/and one more/freedoom2-as-the-player-renamed-it.wad"),
              std::string::npos)
        << entered.run.Row(14);

    const auto click = [](int row, int column) {
        const std::string at = std::to_string(8 * (column - 1)) + " " + std::to_string(8 * (row - 1));
        return "<mouse 1 " + at + "><mouse 0 " + at + ">";
    };
    for (const std::string& keys :
         {std::string("<Down><Down><Enter>DOOM2.WAD<Enter>"), std::string("<Down><Down><Left>DOOM2.WAD<Enter>"),
          click(10, 36) + "DOOM2.WAD<Enter>"}) {
        SCOPED_TRACE(keys);
        IwadRun changed(keys);
        withKept(changed);
        EXPECT_TRUE(changed.Go().scriptRanOut);
        EXPECT_EQ(changed.Ini(), "KeepOriginals=yes\r\nIwad=DOOM2.WAD\r\n");
        EXPECT_NE(changed.run.Row(10).find("DOOM II IWAD  < DOOM2.WAD >"), std::string::npos) << changed.run.Row(10);
    }
    IwadRun kept2("<Down><Down><Enter><Esc>");
    withKept(kept2);
    kept2.Go();
    EXPECT_EQ(kept2.Ini(), "Iwad=" + kept + "\r\n") << "ESC keeps the IWAD as it was";
}

}  // namespace
