// The status window after a tool ends: the real tools run in-process as the
// front-end's children, and what they leave is what the window says.
#include "MenuHarness.h"
#include "checker/Checker.h"
#include "frame/CommandLine.h"
#include "frontend/FrontEnd.h"
#include "frontend/StatusWindow.h"
#include "frontend/ToolOutcome.h"
#include "helpview/HelpPager.h"
#include "importer/Importer.h"
#include "platform/Cp437.h"
#include "platform/LastScreen.h"
#include "support/ToolHarness.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace vorn;
using vorn::testing::ExpectScreenMatchesGolden;
using vorn::testing::MenuRun;
using vorn::testing::ToolRun;

using vorn::testing::InProcessChildren;

struct StatusCase {
    const char* name;
    const char* menuKeys;  // up to the tool's start; the run ends in its status window
    const char* childKeys;
    std::function<void()> prepare;
    int exitCode;
};

TEST(StatusWindow, SaysHowEachToolEndedInItsOwnWords) {
    const StatusCase cases[] = {
        // ESC gives up the question for the IWAD, then leaves the converted file's report.
        {"status-after-import", "<Enter><Esc><Esc>", "SAMPLE.WAD<Enter>3<Enter>1<Enter>",
         [] { vorn::testing::WriteWholeFile("SAMPLE.WAD", vorn::testing::Sample().Build()); }, 0},
        // The importer clears its screen right after the refusal; the window still has it.
        {"status-after-refusal", "<Enter>", "IWAD.WAD<Enter>1<Enter>",
         [] {
             std::string bytes = vorn::testing::Sample().Build();
             bytes[0] = 'I';
             vorn::testing::WriteWholeFile("IWAD.WAD", bytes);
         },
         0},
        {"status-after-failed-tool", "<Down><Down><Down><Down><Down><Down><Enter>", " ",
         [] { vorn::testing::WriteWholeFile("vornparm.dat", "1\r\n2\r\n"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun<InProcessChildren> menu(c.menuKeys, c.childKeys);
        c.prepare();
        EXPECT_TRUE(menu.Go().scriptRanOut) << "the window waits for a key";
        ExpectScreenMatchesGolden(menu.run.Screen(), std::string("frontend/") + c.name);
    }
}

// The import keeps the player's original beside the converted PWAD; Left or
// Right on its entry turns that off, which the menu keeps in its own file.
TEST(StatusWindow, TheOriginalIsKeptUnlessTheMenuSaysReplace) {
    const std::string sample = vorn::testing::Sample().Build();
    const char* childKeys = "SAMPLE.WAD<Enter>1<Enter>";
    {
        MenuRun<InProcessChildren> menu("<Enter><Esc><Esc>", childKeys);
        vorn::testing::WriteWholeFile("SAMPLE.WAD", sample);
        menu.Go();
        EXPECT_EQ(vorn::testing::ReadWholeFile("SAMPLE.original.WAD"), sample);
        EXPECT_NE(vorn::testing::ReadWholeFile("SAMPLE.WAD"), sample);
        EXPECT_FALSE(std::filesystem::exists("vornhald.ini")) << "nothing chosen, nothing written";
    }
    {
        MenuRun<InProcessChildren> menu("<Right><Enter><Esc><Esc>", childKeys);
        vorn::testing::WriteWholeFile("SAMPLE.WAD", sample);
        menu.Go();
        EXPECT_FALSE(std::filesystem::exists("SAMPLE.original.WAD"));
        EXPECT_NE(vorn::testing::ReadWholeFile("SAMPLE.WAD"), sample);
        EXPECT_EQ(vorn::testing::ReadWholeFile("vornhald.ini"), "KeepOriginals=no\r\n");
        EXPECT_NE(menu.run.Row(8).find("Import a DOOM PWAD, original < replaced >"), std::string::npos);
        EXPECT_EQ(menu.run.Row(11).find("kept as"), std::string::npos);

        // The choice holds for the next start, and a click on "<" turns it back.
        MenuRun<InProcessChildren> next("<mouse 1 384 56><mouse 0 384 56><Esc>", childKeys);
        vorn::testing::WriteWholeFile("vornhald.ini",
                                      "IwadPath=/somewhere\r\nIwad=/my/doom2.wad\r\nKeepOriginals=no\r\n");
        next.Go();
        EXPECT_EQ(vorn::testing::ReadWholeFile("vornhald.ini"),
                  "IwadPath=/somewhere\r\nKeepOriginals=yes\r\nIwad=/my/doom2.wad\r\n")
            << "the lines of others stay, and the player's IWAD";
    }
}

// A golden screen's text rows turned back into code page 437.
std::vector<std::string> GoldenRows(const std::string& name) {
    std::map<char32_t, char> bytes;
    for (int b = 0; b < 256; ++b) bytes[platform::Cp437ToUnicode(static_cast<std::uint8_t>(b))] = static_cast<char>(b);
    const std::string text =
        vorn::testing::ReadWholeFile(vorn::testing::SourcePath("tests/golden/" + name + ".screen"));
    std::vector<std::string> rows(1);
    for (std::size_t i = 0; i < text.size() && rows.size() <= platform::ScreenRows;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (code == U'\n') {
            rows.emplace_back();
        } else {
            rows.back() += bytes.at(code);
        }
    }
    rows.resize(platform::ScreenRows);
    return rows;
}

// Judged from the tools' real last screens: the message is an outcome, never
// a prompt, an example, a key hint, a row of buttons or a progress line, and a
// refusal or an abort is named as such.
TEST(StatusWindow, TheOutcomeOfEveryKindOfLastScreen) {
    using frontend::ToolEnding;
    const std::string none = "It changed none of your files.";
    const struct {
        const char* golden;
        int exitCode;
        std::vector<std::string> replaced;
        ToolEnding ending;
        std::string message;
        const char* meaning;
    } cases[] = {
        {"frame/refusal-importer",
         0,
         {},
         ToolEnding::Refused,
         std::string(frame::RefusalMessage),
         "It refused (exit code 0)."},
        {"importer/iwad-refusal",
         0,
         {},
         ToolEnding::Refused,
         "Sorry, you cannot import the main DOOM WAD file.",
         "It refused (exit code 0)."},
        {"importer/archive-refusal",
         0,
         {},
         ToolEnding::Refused,
         "It is an archive: VORNHALDER's import takes it apart.",
         "It refused (exit code 0)."},
        {"importer/map-refusal",
         0,
         {},
         ToolEnding::Refused,
         "This is not an original DOOM PWAD!",
         "It refused (exit code 0)."},
        {"importer/overlap-method1-final",
         0,
         {"/doom/D.WAD"},
         ToolEnding::Finished,
         "Conversion complete! DOOM Away!",
         "It ended normally (exit code 0)."},
        // Enter alone at the path prompt, before and after a name that matched nothing.
        {"importer/path-screen", 0, {}, ToolEnding::Aborted, none, "It was aborted (exit code 0)."},
        {"importer/trap-return", 0, {}, ToolEnding::Aborted, none, "It was aborted (exit code 0)."},
        {"importer/path-screen", 130, {}, ToolEnding::Stopped, none, "It was ended by Ctrl-C (exit code 130)."},
        {"importer/method-screen", 130, {}, ToolEnding::Stopped, none, "It was ended by Ctrl-C (exit code 130)."},
        {"importer/thing-dialogue", 130, {}, ToolEnding::Stopped, none, "It was ended by Ctrl-C (exit code 130)."},
        {"importer/working-screen", 143, {}, ToolEnding::Stopped, none, "It was ended by SIGTERM (exit code 143)."},
        {"checker/not-found", 0, {}, ToolEnding::Finished, "CONFIG.SYS not found!", "It ended normally (exit code 0)."},
        {"checker/fatal-missing-parameter-file",
         1,
         {},
         ToolEnding::Stopped,
         "File not found",
         "It stopped on an error (exit code 1)."},
        {"checker/warning",
         0,
         {"/doom/vornparm.dat"},
         ToolEnding::Finished,
         "*WARNING* VORNHALDER has detected the presence of the EMM386 memory manager. DOOM, as well as DOOM II, "
         "were programmed not to utilize a memory manager and will cause the game to operate at lower speeds "
         "especially during modem play and network play. You can cure this by editing your CONFIG.SYS, insert "
         "REM at the start of the EMM386 line and reboot.",
         "It ended normally (exit code 0)."},
        {"modemgen/sever-error",
         0,
         {},
         ToolEnding::Finished,
         "Your modem is not responding! You have most likely not chosen the correct COM port or IRQ setting for "
         "your system! Try again.",
         "It ended normally (exit code 0)."},
        // ABORT at either window, and after a MODEM.CFG that could not be written.
        {"modemgen/modem-check", 0, {}, ToolEnding::Aborted, none, "It was aborted (exit code 0)."},
        {"modemgen/generate-init", 0, {}, ToolEnding::Aborted, none, "It was aborted (exit code 0)."},
        {"modemgen/write-failed", 0, {}, ToolEnding::Aborted, none, "It was aborted (exit code 0)."},
        {"modemgen/write-failed",
         0,
         {"/doom/MODEM.CFG"},
         ToolEnding::Finished,
         "It wrote MODEM.CFG.",
         "It ended normally (exit code 0)."},
        {"modemgen/leave", 0, {}, ToolEnding::Finished, "", "It ended normally (exit code 0)."},
        {"helpview/short-file", 130, {}, ToolEnding::Stopped, none, "It was ended by Ctrl-C (exit code 130)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.golden) + " exit " + std::to_string(c.exitCode));
        const auto outcome = frontend::DescribeToolEnd("vorntool", {c.exitCode, GoldenRows(c.golden), c.replaced});
        EXPECT_EQ(outcome.ending, c.ending);
        EXPECT_EQ(outcome.lastMessage, c.message);
        EXPECT_EQ(outcome.meaning, c.meaning);
    }
}

TEST(StatusWindow, TheHelpViewerClosedWithEscReturnsStraightToTheMenu) {
    MenuRun<InProcessChildren> menu("<F1>", "<Esc>");
    EXPECT_TRUE(menu.Go().scriptRanOut) << "the menu waits for its next key";
    ExpectScreenMatchesGolden(menu.run.Screen(), "frontend/menu-after-help");
}

TEST(StatusWindow, ExitCodesSayWhatEndedTheTool) {
    const std::pair<int, const char*> cases[] = {
        {0, "It ended normally (exit code 0)."},
        {1, "It stopped on an error (exit code 1)."},
        {3, "Its key script ran out (exit code 3)."},
        {129, "It was ended by SIGHUP (exit code 129)."},
        {130, "It was ended by Ctrl-C (exit code 130)."},
        {143, "It was ended by SIGTERM (exit code 143)."},
        {137, "It was ended by signal 9 (exit code 137)."},
        {-1, "It could not be started."},
    };
    for (const auto& [code, meaning] : cases) EXPECT_EQ(frontend::ExitCodeMeaning(code), meaning);
}

TEST(StatusWindow, LongMessagesWrapBetweenWordsAndEndInDots) {
    EXPECT_EQ(frontend::WrapText("one two three", 7, 3), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(frontend::WrapText("abcdefghij", 4, 5), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(frontend::WrapText("aa bb cc dd", 5, 1), (std::vector<std::string>{"aa..."}));
    EXPECT_TRUE(frontend::WrapText("   ", 5, 1).empty());
}

}  // namespace
