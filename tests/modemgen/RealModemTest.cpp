// The whole generator, as the program runs it, over the termios kit and the
// modem simulator on a pseudo-terminal, with pauses in real time.
#include "FakeModem.h"
#include "modemgen/Generator.h"
#include "platform/scripted/ScriptedMachine.h"
#include "support/ToolHarness.h"
#include "tools/modemsim/ModemSimulator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn::testing {
namespace {

using namespace std::chrono_literals;
using modemsim::Answer;
using modemsim::ModemBehaviour;
using modemsim::ModemSimulator;

constexpr const char* Comment = "VORNHALDER v1.1 Generated INIT string.\r\n";
// Continue, then APPLY by mouse: a mouse state is no key, so it waits through
// the probe without shortening a pause and clicks on Generate INIT.
constexpr const char* ContinueThenApply = "<Enter><mouse 1 456 120>";
// Continue, then Enter for the error screen's prompt well after the probe gave up.
constexpr const char* ContinueThenConfirm = "<Enter><ticks 80><Enter>";

struct GeneratorOnTermios {
    GeneratorOnTermios(std::string_view script, platform::ScriptClock clock) : machine(script, clock) {}

    RunResult Run(std::vector<std::string> arguments) {
        platform::Pc pc = machine.MakePc(std::move(arguments), files, settings);
        RunResult result;
        try {
            result.exitCode = platform::RunTool(pc, modemgen::RunGenerator);
        } catch (const platform::ScriptExhausted&) {
            result.scriptRanOut = true;
        }
        return result;
    }
    bool ShowsSeverError() const { return std::string(machine.screen.RowText(9)).substr(18, 14) == "SEVER ERROR!!!"; }

    ScratchDirectory scratch;
    platform::ScriptedMachine machine;
    platform::Settings settings;
    platform::FileSystem files;
};

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetospeed(&a) == cfgetospeed(&b);
}

struct ModemCase {
    const char* name;
    ModemBehaviour behaviour;
    const char* newString;  // nullptr: the run ends on the error screen
};

void PrintTo(const ModemCase& c, std::ostream* out) { *out << c.name; }

class RealModem : public ::testing::TestWithParam<ModemCase> {};

TEST_P(RealModem, ProbesThroughTheSerialDeviceAndWritesModemCfg) {
    const ModemCase& c = GetParam();
    ModemSimulator modem(c.behaviour);
    const termios before = modem.DeviceSettings();
    GeneratorOnTermios run(c.newString ? ContinueThenApply : ContinueThenConfirm, platform::ScriptClock::Real);
    run.settings.Set("VORN_COM3", modem.DevicePath());
    run.scratch.WriteFile("MODEM.CFG", "AT&F\r\nAT Z H0\r\n9600\r\n");

    auto result = run.Run({"3 0 3 VORNRUN"});
    EXPECT_FALSE(result.scriptRanOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(SameSettings(modem.DeviceSettings(), before)) << "the device's settings are put back";
    auto commands = modem.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "atv1");
    EXPECT_EQ(modem.Received().find("ATZ"), std::string::npos) << "ATZ itself is never sent";
    if (!c.newString) {
        EXPECT_TRUE(run.ShowsSeverError());
        EXPECT_EQ(commands.size(), 2u) << "the first unanswered probe ends the run";
        EXPECT_EQ(run.scratch.ReadFile("MODEM.CFG"), "AT&F\r\nAT Z H0\r\n9600\r\n");
        return;
    }
    EXPECT_EQ(commands.size(), 17u);
    EXPECT_EQ(run.scratch.ReadFile("MODEM.CFG"), std::string(c.newString) + "\r\nAT Z H0\r\n38400\r\n" + Comment);
}

ModemBehaviour Answering(Answer answer, std::map<std::string, Answer> answers = {}) {
    ModemBehaviour behaviour;
    behaviour.answer = answer;
    behaviour.answers = std::move(answers);
    return behaviour;
}

INSTANTIATE_TEST_SUITE_P(Modems, RealModem,
                         ::testing::Values(ModemCase{"AcceptsEverything", Answering(Answer::Ok), FullString},
                                           ModemCase{"RejectsEverything",
                                                     Answering(Answer::Error, {{"V1", Answer::Ok}}), "ATZ"},
                                           ModemCase{"RejectsSome",
                                                     Answering(Answer::Ok, {{"&B1", Answer::Error},
                                                                            {"S46=0", Answer::ErrorAndOk},
                                                                            {"\\G0", Answer::Error}}),
                                                     "ATZ &F &H0 &I0 &M0 &N6 &R1 S37=9 N0 &Q0 &D2 %C0 &K0 S0=0"},
                                           ModemCase{"Silent", Answering(Answer::Nothing), nullptr},
                                           ModemCase{"LowerCase", Answering(Answer::LowerCaseOk), nullptr},
                                           ModemCase{"Numeric", Answering(Answer::Numeric), nullptr},
                                           ModemCase{"LateAfterThePause", Answering(Answer::Late), nullptr}),
                         [](const ::testing::TestParamInfo<ModemCase>& info) { return std::string(info.param.name); });

TEST(RealModem, OnTheVirtualClockThePausesWaitForTheDeviceInRealTime) {
    ModemSimulator modem(Answering(Answer::Ok));
    const termios before = modem.DeviceSettings();
    GeneratorOnTermios run(ContinueThenApply, platform::ScriptClock::Virtual);
    run.settings.Set("VORN_COM1", modem.DevicePath());
    auto result = run.Run({"1 0 1 VORNRUN"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(run.ShowsSeverError());
    EXPECT_EQ(run.scratch.ReadFile("modem.cfg"), std::string(FullString) + "\r\nAT Z H0\r\n9600\r\n" + Comment)
        << "the same result as a run on the terminal";
    EXPECT_TRUE(SameSettings(modem.DeviceSettings(), before));
}

TEST(RealModem, Ports0And5To9AreNoPortAndEndOnTheErrorScreen) {
    ModemSimulator modem;
    for (const char* arguments : {"0 0 1 VORNRUN", "5 0 1 VORNRUN", "7 0 1 VORNRUN", "9 0 1 VORNRUN", "VORNRUN"}) {
        SCOPED_TRACE(arguments);
        GeneratorOnTermios run(ContinueThenConfirm, platform::ScriptClock::Virtual);
        for (int port = 1; port <= 4; ++port) run.settings.Set("VORN_COM" + std::to_string(port), modem.DevicePath());
        auto result = run.Run({arguments});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(run.ShowsSeverError());
        EXPECT_EQ(run.machine.beeps, 1);
        EXPECT_FALSE(run.scratch.Exists("modem.cfg"));
    }
    // Had any run above sent a byte, it would stand in front of this one.
    GeneratorOnTermios run("<Enter><ticks 80><Enter>", platform::ScriptClock::Virtual);
    run.settings.Set("VORN_COM2", modem.DevicePath());
    run.Run({"2 0 1 VORNRUN"});
    ASSERT_TRUE(modem.WaitForCommands(1, 10s));
    EXPECT_EQ(modem.Received().substr(0, 6), "atv1\r\n");
}

}  // namespace
}  // namespace vorn::testing
