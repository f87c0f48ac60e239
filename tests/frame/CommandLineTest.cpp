#include "frame/CommandLine.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace vorn;
using vorn::platform::PcColour;
using vorn::testing::ExpectScreenMatchesGolden;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

std::string CommandLineOf(std::vector<std::string> arguments) {
    ToolRun run;
    std::string line;
    run.Run([&](platform::Pc& pc) { line = frame::GetCommandLine(pc); }, std::move(arguments));
    return line;
}

TEST(CommandLine, IsTheArgumentsJoinedAndNormalised) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        {{}, ""},
        {{"1", "2", "3", "vornrun"}, "1 2 3 VORNRUN"},
        {{"  ", "x"}, "X"},
        {{"   1", "2"}, "1 2"},
        {{"äbc", "z9-é"}, "äBC Z9-é"},
        {{"keep", "", "two"}, "KEEP  TWO"},
        {{"cut\rhere"}, "CUT"},
        {{std::string("nul\0after", 9)}, "NUL"},
        {{std::string(200, 'a')}, std::string(127, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(CommandLineOf(c.arguments), c.expected);
    }
}

TEST(CommandLine, DigitsAreReadByPosition) {
    const std::string line = frame::NormaliseCommandLine("  2,3x4 VORNRUN");
    EXPECT_EQ(frame::CommandLineDigit(line, 1), 2);
    EXPECT_EQ(frame::CommandLineDigit(line, 3), 3);
    EXPECT_EQ(frame::CommandLineDigit(line, 5), 4);
    EXPECT_EQ(frame::CommandLineDigit(line, 2), 0) << "a comma is no digit";
    EXPECT_EQ(frame::CommandLineDigit("VORNRUN", 1), 0);
    EXPECT_EQ(frame::CommandLineDigit("1", 3), 0) << "past the end";
    EXPECT_EQ(frame::CommandLineDigit("1", 0), 0);
}

TEST(LaunchGuard, AcceptsTheKeywordAnywhereInAnyCase) {
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"vornrun"}, {"1", "2", "3", "VornRun"}, {"xxVORNRUNyy"}, {"before", "VORNRUN", "after"}}) {
        ToolRun run;
        bool passed = false;
        auto result = run.Run(
            [&](platform::Pc& pc) {
                frame::CheckLaunchKeyword(pc, frame::GetCommandLine(pc), {});
                passed = true;
            },
            arguments);
        EXPECT_TRUE(passed) << arguments.back();
        EXPECT_EQ(run.machine.beeps, 0);
        EXPECT_EQ(result.exitCode, 0);
    }
}

// A banner as the importer and the generator show it before the guard.
void ShowBanner(platform::Pc& pc, int lines) {
    pc.screen.SetColour(PcColour::LightGrey, PcColour::Black);
    pc.screen.Clear();
    for (int i = 1; i <= lines; ++i) pc.screen.WriteLine("Banner line " + std::to_string(i));
}

TEST(LaunchGuard, RefusalsOfTheThreeGuardedTools) {
    struct Case {
        const char* golden;
        frame::RefusalLayout layout;
        int bannerLines;
        std::vector<std::string> arguments;
    } cases[] = {
        {"frame/refusal-importer", {.blankLineAfter = true}, 4, {}},
        {"frame/refusal-generator", {}, 3, {"1", "2", "3"}},
        {"frame/refusal-checker", {.clearsScreen = true}, 0, {"VORNRU"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        ScratchDirectory scratch;
        ToolRun run;
        bool after = false;
        auto result = run.Run(
            [&](platform::Pc& pc) {
                if (c.bannerLines)
                    ShowBanner(pc, c.bannerLines);
                else
                    pc.screen.WriteText("left by the front-end");
                frame::CheckLaunchKeyword(pc, frame::GetCommandLine(pc), c.layout);
                after = true;
            },
            c.arguments);
        EXPECT_FALSE(after) << "nothing of the tool runs after a refusal";
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(run.machine.beeps, 1);
        EXPECT_TRUE(std::filesystem::is_empty(scratch.Path())) << "no file is touched";
        ExpectScreenMatchesGolden(run.Screen(), c.golden);
    }
}

}  // namespace
