#include "platform/DosError.h"
#include "platform/LineInput.h"
#include "platform/TimedPause.h"
#include "platform/scripted/Script.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace vorn::platform;
using vorn::testing::RunResult;
using vorn::testing::ToolRun;

TEST(Script, ParsesKeysNamesTicksAndMouse) {
    auto events = ParseScript("a<Enter>\n<PgDn><F10><lt><key 200><xkey 71><ticks 5><mouse 1 344 104>");
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(std::get<Key>(events[0]), OrdinaryKey('a'));
    EXPECT_EQ(std::get<Key>(events[1]), OrdinaryKey(13));
    EXPECT_EQ(std::get<Key>(events[2]), ExtendedKey(81));
    EXPECT_EQ(std::get<Key>(events[3]), ExtendedKey(68));
    EXPECT_EQ(std::get<Key>(events[4]), OrdinaryKey('<'));
    EXPECT_EQ(std::get<Key>(events[5]), OrdinaryKey(200));
    EXPECT_EQ(std::get<Key>(events[6]), ExtendedKey(71));
    EXPECT_EQ(std::get<TicksEvent>(events[7]).ticks, 5u);
    EXPECT_EQ(std::get<MouseState>(events[8]), (MouseState{1, 344, 104}));
    for (const char* bad : {"<nokey>", "<ticks>", "<mouse 1 2>", "<Enter", "<key 300>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseScript(bad), ScriptError);
    }
}

TEST(TimedPause, RunsOutOrEndsAtAKeyThatStaysWaiting) {
    {
        ToolRun run("x");
        std::uint64_t before = 0;
        RunResult result = run.Run(
            [&](Pc& pc) {
                before = pc.timer.Ticks();
                PauseTicks(pc, 18);
                EXPECT_EQ(pc.timer.Ticks(), before) << "a waiting key ends the pause at once";
                EXPECT_EQ(pc.keyboard.PollKey(), OrdinaryKey('x'));
            },
            {});
        EXPECT_EQ(result.exitCode, 0);
    }
    {
        ToolRun run("<ticks 5>y");
        run.Run(
            [&](Pc& pc) {
                PauseSeconds(pc, 2);
                EXPECT_EQ(pc.timer.Ticks(), 5u) << "the key arrives 5 ticks in";
                EXPECT_TRUE(pc.keyboard.KeyWaiting());
                EXPECT_EQ(pc.keyboard.WaitKey(), OrdinaryKey('y'));
            },
            {});
    }
    {
        ToolRun run;
        run.Run(
            [&](Pc& pc) {
                PauseSeconds(pc, 2);
                EXPECT_EQ(pc.timer.Ticks(), 37u) << "two seconds at 18.2 ticks a second";
            },
            {});
    }
}

TEST(ScriptedMachine, RunningOutOfKeysEndsTheRunWithTheScreenKept) {
    ToolRun run("ab");
    RunResult result = run.Run(
        [](Pc& pc) {
            pc.screen.WriteText("waiting");
            for (;;) pc.keyboard.WaitKey();
        },
        {});
    EXPECT_TRUE(result.scriptRanOut);
    EXPECT_EQ(run.Row(1).substr(0, 7), "waiting");
}

TEST(ScriptedMachine, MouseStatesArriveInScriptOrderAndAreClamped) {
    ToolRun run("<mouse 1 1000 -5><mouse 0 80 16>q");
    run.Run(
        [](Pc& pc) {
            pc.mouse.SetHorizontalRange(4, 630);
            pc.mouse.SetVerticalRange(4, 184);
            EXPECT_EQ(pc.mouse.GetState(), (MouseState{0, 4, 4})) << "nothing pressed before the script says so";
            EXPECT_FALSE(pc.keyboard.PollKey());
            EXPECT_EQ(pc.mouse.GetState(), (MouseState{1, 630, 4}));
            EXPECT_FALSE(pc.keyboard.PollKey());
            EXPECT_EQ(pc.mouse.GetState(), (MouseState{0, 80, 16}));
            EXPECT_EQ(pc.keyboard.PollKey(), OrdinaryKey('q'));
            EXPECT_FALSE(pc.mouse.PointerVisible());
            pc.mouse.ShowPointer();
            pc.mouse.ShowPointer();
            EXPECT_TRUE(pc.mouse.PointerVisible());
            pc.mouse.HidePointer();
            EXPECT_FALSE(pc.mouse.PointerVisible());
        },
        {});
}

TEST(LineInput, EchoesInTheCurrentColoursWithBackspaceEditing) {
    ToolRun run("C:\\DOMM<Bksp><Bksp>OM<Up><Esc>!<Enter>");
    std::string line;
    run.Run(
        [&](Pc& pc) {
            pc.screen.SetColour(PcColour::Green, PcColour::Black);
            pc.screen.MoveCursor(8, 12);
            line = ReadLineWithEcho(pc);
        },
        {});
    EXPECT_EQ(line, "C:\\DOOM!");
    EXPECT_EQ(run.Row(8).substr(11, 9), "C:\\DOOM! ");
    EXPECT_EQ(run.Screen().CellAt(8, 12).foreground, 2);
    EXPECT_EQ(run.Screen().CursorRow(), 9) << "Enter ends the line";
}

TEST(FatalReport, ShowsTheTextAndWaitsForAKey) {
    ToolRun run("k");
    RunResult result = run.Run(
        [](Pc& pc) {
            pc.screen.WriteText("working");
            throw vorn::platform::DosError(DosErrorCode::FileNotFound);
        },
        {});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.scriptRanOut);
    EXPECT_EQ(run.Row(2).substr(0, 14), "File not found");
    EXPECT_EQ(run.Row(3).substr(0, 31), "Hit any key to return to system");
    EXPECT_TRUE(run.machine.ScriptFinished()) << "the key was taken";
}

}  // namespace
