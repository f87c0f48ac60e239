// The generator's screens and choices, run on the scripted machine over a fake modem.
#include "FakeModem.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace vorn::testing {
namespace {

// The mouse state of the left button (or `buttons`) on a text cell.
std::string MouseOn(int buttons, int column, int row) {
    return "<mouse " + std::to_string(buttons) + " " + std::to_string(8 * (column - 1)) + " " +
           std::to_string(8 * (row - 1)) + ">";
}

const std::string ThreeLineCfg = "ATZ &F &C1 &D2\r\nAT Z H0\r\n9600\r\n";

TEST(GeneratorScreens, RefusalLeavesTheBannerAndTheMessage) {
    GeneratorRun run("");
    auto result = run.Run({"1", "2", "3"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.tool.machine.beeps, 1);
    EXPECT_TRUE(run.modem.openedPorts.empty());
    EXPECT_TRUE(std::filesystem::is_empty(run.scratch.Path()));
    ExpectScreenMatchesGolden(run.tool.Screen(), "modemgen/refusal");
}

TEST(GeneratorScreens, ExternalModemCheckWaitsForAChoice) {
    GeneratorRun run("");
    auto result = run.Run();
    EXPECT_TRUE(result.scriptRanOut);
    EXPECT_TRUE(run.modem.openedPorts.empty()) << "nothing is probed before CONTINUE";
    ExpectScreenMatchesGolden(run.tool.Screen(), "modemgen/modem-check");
}

TEST(GeneratorScreens, GeneratingFillsTheBarWithAcceptedAndRejectedMarks) {
    GeneratorRun run("<Enter>");
    run.modem.answer = RejectFragments({" &B1", " &M0", " S37=9", " %C0", " S0=0"});
    run.Run();
    ASSERT_EQ(run.modem.closes, 1);
    ASSERT_TRUE(run.modem.screenAtClose);
    ExpectScreenMatchesGolden(*run.modem.screenAtClose, "modemgen/generating-full-bar");
}

TEST(GeneratorScreens, GenerateInitShowsTheCurrentAndTheNewString) {
    GeneratorRun run("<Enter>");
    run.scratch.WriteFile("MODEM.CFG", ThreeLineCfg);
    run.modem.answer = RejectFragments({" &B1", " &M0", " S37=9", " %C0", " S0=0"});
    auto result = run.Run();
    EXPECT_TRUE(result.scriptRanOut);
    ExpectScreenMatchesGolden(run.tool.Screen(), "modemgen/generate-init");
}

TEST(GeneratorScreens, SilentModemEndsOnTheErrorScreenAndLeavesModemCfgAlone) {
    GeneratorRun run("<Enter><ticks 100><Enter>");
    run.scratch.WriteFile("MODEM.CFG", ThreeLineCfg);
    run.modem.answer = [](const std::string&) { return FakeReply{}; };
    auto result = run.Run();
    EXPECT_FALSE(result.scriptRanOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.tool.machine.beeps, 1);
    EXPECT_EQ(run.modem.closes, 1) << "the error screen closes the port";
    EXPECT_EQ(run.modem.sent, (std::vector<std::string>{"atv1\r\n", "at &F\r\n"})) << "no retry, no further probe";
    EXPECT_EQ(run.scratch.ReadFile("MODEM.CFG"), ThreeLineCfg);
    ExpectScreenMatchesGolden(run.tool.Screen(), "modemgen/sever-error");
}

TEST(GeneratorScreens, AbortClearsTheScreenInLightGreyOnBlack) {
    GeneratorRun run("<Esc>");
    auto result = run.Run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.scriptRanOut);
    ExpectScreenMatchesGolden(run.tool.Screen(), "modemgen/leave");
}

enum class Outcome { First, Abort, Nothing };

const char* Name(Outcome outcome) {
    switch (outcome) {
        case Outcome::First: return "first button";
        case Outcome::Abort: return "ABORT";
        case Outcome::Nothing: return "nothing";
    }
    return "?";
}

// The two screens with a pair of buttons: what each button, its edges, the
// other mouse buttons and the keys do there.
TEST(ChoiceLoops, ButtonEdges) {
    struct Case {
        std::string script;
        Outcome outcome;
    };
    struct ChoiceScreen {
        const char* name;
        std::string reach;  // the keys that lead to the screen
        int buttonRow;
        // Whether the first button's work was done: the probe, or MODEM.CFG written.
        std::function<bool(GeneratorRun&)> firstDone;
        std::function<void(GeneratorRun&, const RunResult&)> afterFirst;
        std::function<void(GeneratorRun&)> stillWaiting;
        std::vector<Case> cases;
    };
    const ChoiceScreen screens[] = {
        {"external modem check",
         "",
         14,
         [](GeneratorRun& run) { return !run.modem.openedPorts.empty(); },
         [](GeneratorRun& run, const RunResult&) { EXPECT_TRUE(ShowsGenerateInit(run.tool.Screen())); },
         [](GeneratorRun& run) { EXPECT_EQ(ScreenText(run.tool.Screen(), 14, 42, 18), " CONTINUE   ABORT "); },
         {
             {MouseOn(1, 42, 14), Outcome::First},    // first character of " CONTINUE "
             {MouseOn(1, 51, 14), Outcome::First},    // its last character
             {MouseOn(1, 41, 14), Outcome::Nothing},  // one column before it
             {MouseOn(1, 52, 14), Outcome::Nothing},  // between the two buttons
             {MouseOn(1, 53, 14), Outcome::Abort},    // first character of " ABORT "
             {MouseOn(1, 59, 14), Outcome::Abort},    // its last character
             {MouseOn(1, 60, 14), Outcome::Nothing},  // one column behind it
             {MouseOn(1, 45, 13), Outcome::Nothing},  // the row above
             {MouseOn(1, 45, 15), Outcome::Nothing},  // the row below
             {MouseOn(3, 45, 14), Outcome::Nothing},  // both buttons on CONTINUE
             {MouseOn(3, 55, 14), Outcome::Nothing},  // both buttons on ABORT
             {MouseOn(2, 45, 14), Outcome::Nothing},  // the right button alone
             {"<Enter>", Outcome::First},
             {"<Esc>", Outcome::Abort},
             {"x <Tab>", Outcome::Nothing},
             {"<xkey 28><xkey 1>", Outcome::Nothing},  // extended codes of Enter and Esc
         }},
        {"generate init",
         "<Enter>",
         16,
         [](GeneratorRun& run) { return run.scratch.Exists("modem.cfg"); },
         [](GeneratorRun& run, const RunResult& result) {
             EXPECT_EQ(result.exitCode, 0);
             EXPECT_EQ(run.tool.Row(16), std::string(80, ' ')) << "the screen is cleared";
         },
         [](GeneratorRun& run) { EXPECT_TRUE(ShowsGenerateInit(run.tool.Screen())); },
         {
             {MouseOn(1, 58, 16), Outcome::First},    // first character of " APPLY "
             {MouseOn(1, 64, 16), Outcome::First},    // its last character
             {MouseOn(1, 57, 16), Outcome::Nothing},  // one column before it
             {MouseOn(1, 65, 16), Outcome::Nothing},  // between the two buttons
             {MouseOn(1, 66, 16), Outcome::Abort},    // first character of " ABORT "
             {MouseOn(1, 72, 16), Outcome::Abort},    // its last character
             {MouseOn(1, 73, 16), Outcome::Nothing},  // one column behind it
             {MouseOn(1, 60, 15), Outcome::Nothing},  // the row above
             {MouseOn(1, 60, 17), Outcome::Nothing},  // the row below
             {MouseOn(1, 45, 14), Outcome::Nothing},  // where CONTINUE was
             {MouseOn(3, 60, 16), Outcome::Nothing},  // both buttons on APPLY
             {MouseOn(3, 68, 16), Outcome::Nothing},  // both buttons on ABORT
             {"<Enter>", Outcome::First},
             {"<Esc>", Outcome::Abort},
             {"y", Outcome::Nothing},
         }},
    };
    for (const auto& screen : screens) {
        for (const auto& c : screen.cases) {
            SCOPED_TRACE(std::string("on the ") + screen.name + " screen, " + c.script + " should choose " +
                         Name(c.outcome));
            GeneratorRun run(screen.reach + c.script);
            auto result = run.Run();
            const bool done = screen.firstDone(run);
            switch (c.outcome) {
                case Outcome::First:
                    EXPECT_TRUE(done);
                    screen.afterFirst(run, result);
                    break;
                case Outcome::Abort:
                    EXPECT_FALSE(done);
                    EXPECT_FALSE(result.scriptRanOut);
                    EXPECT_EQ(result.exitCode, 0);
                    EXPECT_EQ(run.tool.Row(screen.buttonRow), std::string(80, ' ')) << "the screen is cleared";
                    break;
                case Outcome::Nothing:
                    EXPECT_FALSE(done);
                    EXPECT_TRUE(result.scriptRanOut) << "the loop still waits";
                    screen.stillWaiting(run);
                    break;
            }
        }
    }
}

TEST(ChoiceLoops, TheKeyboardAloneDrivesEveryScreen) {
    // No mouse report ever comes: the mouse stays where the driver put it, no button down.
    struct Case {
        const char* script;
        bool silentModem;
        bool written;
        bool ranOut;
    } cases[] = {
        {"<Enter><Enter>", false, true, false},
        {"<Enter><Esc>", false, false, false},
        {"<Esc>", false, false, false},
        {"<Enter><ticks 60><Enter>", true, false, false},  // the error screen's prompt
        {"<Enter>", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        GeneratorRun run(c.script);
        if (c.silentModem) run.modem.answer = [](const std::string&) { return FakeReply{}; };
        auto result = run.Run();
        EXPECT_EQ(run.scratch.Exists("modem.cfg"), c.written);
        EXPECT_EQ(result.scriptRanOut, c.ranOut);
        if (!c.ranOut) {
            EXPECT_EQ(result.exitCode, 0);
        }
    }
}

TEST(ChoiceLoops, ThePointerShowsOnlyOnTheTwoChoiceScreens) {
    struct Case {
        const char* script;
        bool silentModem;
        bool visibleAtEnd;
    } cases[] = {
        {"", false, true},                          // waiting on External Modem Check
        {"<Enter>", false, true},                   // waiting on Generate INIT
        {"<Esc>", false, false},                    // left after ABORT
        {"<Enter><Enter>", false, false},           // left after APPLY
        {"<Enter><ticks 60><Enter>", true, false},  // the error screen keeps it hidden
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        GeneratorRun run(c.script);
        if (c.silentModem) run.modem.answer = [](const std::string&) { return FakeReply{}; };
        run.Run();
        EXPECT_EQ(run.pointerVisibleAtEnd, c.visibleAtEnd);
        if (run.modem.pointerVisibleAtOpen) {
            EXPECT_FALSE(*run.modem.pointerVisibleAtOpen) << "hidden while probing";
        }
    }
}

TEST(ChoiceLoops, EnterPressedDuringProbingIsTakenByGenerateInitWhichWritesAtOnce) {
    GeneratorRun run("<Enter><ticks 40><Enter>");
    auto result = run.Run();
    EXPECT_FALSE(result.scriptRanOut) << "the Enter of the probe was kept for Generate INIT";
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.modem.sent.size(), 17u) << "every fragment was still probed";
    EXPECT_EQ(run.scratch.ReadFile("modem.cfg").substr(0, 71), std::string(FullString) + "\r");
}

TEST(ChoiceLoops, AKeyDuringProbingShortensThePauseSoASlowAnswerIsMissed) {
    auto slow = [](const std::string&) { return FakeReply{OkReply, 10}; };
    {
        SCOPED_TRACE("without a key the slow modem is heard");
        GeneratorRun run("<Enter>");
        run.modem.answer = slow;
        run.Run();
        EXPECT_TRUE(ShowsGenerateInit(run.tool.Screen()));
        EXPECT_EQ(ScreenText(run.tool.Screen(), 14, 8, 70), FullString);
    }
    {
        SCOPED_TRACE("a key ends the pauses before the answers come");
        GeneratorRun run("<Enter><ticks 40><Enter>");
        run.scratch.WriteFile("MODEM.CFG", ThreeLineCfg);
        run.modem.answer = slow;
        auto result = run.Run();
        EXPECT_TRUE(ShowsSeverError(run.tool.Screen()));
        EXPECT_FALSE(result.scriptRanOut) << "the error screen's prompt took the Enter";
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(run.scratch.ReadFile("MODEM.CFG"), ThreeLineCfg);
    }
}

TEST(CommandLine, ChoicesAreTakenAtPositionsOneThreeAndFive) {
    struct Case {
        std::vector<std::string> arguments;
        int port;          // as handed to OpenPort
        const char* baud;  // the third line of MODEM.CFG, nullptr when there is none
        bool errorScreen;
    } cases[] = {
        {{"1", "2", "3", "VORNRUN"}, 1, "38400", false},
        {{"   2 0 4 vornrun"}, 2, "57600", false},  // leading blanks dropped, keyword in small letters
        {{"3x9y1VORNRUN"}, 3, "9600", false},       // positions 2 and 4 are not read
        {{"4", "VORNRUN"}, 4, nullptr, false},      // positions 3 and 5 are letters: 0
        {{"2", "1"}, -1, nullptr, false},           // no keyword: refused before anything
        {{"VORNRUN"}, 0, nullptr, true},            // no digits at all
        {{"A", "1", "1", "VORNRUN"}, 0, nullptr, true},
        {{"7", "1", "1", "VORNRUN"}, 7, nullptr, true},  // no such port
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.arguments) line += "[" + a + "]";
        SCOPED_TRACE(line);
        GeneratorRun run("<Enter><ticks 60><Enter>");
        auto result = run.Run(c.arguments);
        EXPECT_EQ(result.exitCode, 0);
        if (c.port < 0) {
            EXPECT_TRUE(run.modem.openedPorts.empty());
            continue;
        }
        ASSERT_EQ(run.modem.openedPorts, std::vector<int>{c.port});
        EXPECT_EQ(ShowsSeverError(run.tool.Screen()), c.errorScreen);
        if (c.errorScreen) {
            EXPECT_FALSE(run.scratch.Exists("modem.cfg"));
            continue;
        }
        std::string expected = std::string(FullString) + "\r\nAT Z H0\r\n";
        if (c.baud) expected += std::string(c.baud) + "\r\n";
        expected += "VORNHALDER v1.1 Generated INIT string.\r\n";
        EXPECT_EQ(run.scratch.ReadFile("modem.cfg"), expected);
    }
}

}  // namespace
}  // namespace vorn::testing
