// Probing: what the modem is sent, how its replies are judged, what string results.
#include "FakeModem.h"

#include "modemgen/ModemProbe.h"

namespace vorn::testing {
namespace {

constexpr const char* NoString = "";

TEST(ModemProbe, EachReplyToTheFirstFragmentIsJudged) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool echo;
        char mark;              // at row 10, column 26; 0 when the run ends on the error screen
        const char* newString;  // at row 14 of Generate INIT
    } cases[] = {
        {"OK", {OkReply}, true, '!', FullString},
        {"ERROR", {ErrorReply}, true, '?', "ATZ &B1 &H0 &I0 &M0 &N6 &R1 S46=0 S37=9 N0 &Q0 &D2 %C0 \\G0 &K0 S0=0"},
        {"ERROR then OK", {"\r\nERROR\r\n\r\nOK\r\n"}, true, '?', "ATZ &B1"},
        {"OK then ERROR", {"\r\nOK\r\n\r\nERROR\r\n"}, true, '?', "ATZ &B1"},
        {"OK amid noise", {std::string("\xFF\0\r\nOK\r\n", 7)}, true, '!', FullString},
        {"OK without echo", {OkReply}, false, '!', FullString},
        {"no answer, no echo", {""}, false, 0, NoString},
        {"echo only", {""}, true, 0, NoString},
        {"lower-case ok", {"\r\nok\r\n"}, true, 0, NoString},
        {"mixed-case Ok", {"\r\nOk\r\n"}, true, 0, NoString},
        {"numeric code", {"0\r"}, true, 0, NoString},
        {"OK one tick after the 18-tick pause", {OkReply, 19}, true, 0, NoString},
        {"OK on the pause's last tick", {OkReply, 18}, true, '!', FullString},
        {"OK within what the receive buffer holds", {std::string(2042, ' ') + OkReply}, false, '!', FullString},
        {"OK behind more than the receive buffer holds", {std::string(2046, ' ') + OkReply}, false, 0, NoString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorRun run("<Enter>");
        run.modem.echo = c.echo;
        run.modem.answer = [&](const std::string& command) {
            return command == "at &F" ? c.reply : FakeReply{OkReply};
        };
        run.Run();
        if (c.mark == 0) {
            EXPECT_TRUE(ShowsSeverError(run.tool.Screen()));
            ASSERT_TRUE(run.modem.screenAtClose);
            EXPECT_EQ(run.modem.screenAtClose->CellAt(10, 26).character, 0xDB) << "no mark for an unanswered probe";
            EXPECT_EQ(run.modem.sent.size(), 2u) << "nothing is sent after a probe without answer";
            continue;
        }
        ASSERT_TRUE(ShowsGenerateInit(run.tool.Screen()));
        ASSERT_TRUE(run.modem.screenAtClose);
        const auto& mark = run.modem.screenAtClose->CellAt(10, 26);
        EXPECT_EQ(mark.character, c.mark);
        EXPECT_EQ(mark.foreground, 0);
        EXPECT_EQ(mark.background, 7);
        EXPECT_EQ(ScreenText(run.tool.Screen(), 14, 8, static_cast<int>(std::string(c.newString).size())), c.newString);
    }
}

TEST(ModemProbe, SendsVerboseModeThenEveryFragmentInTableOrderButNeverAtz) {
    GeneratorRun run("<Enter>");
    run.Run();
    std::vector<std::string> expected = {"atv1\r\n"};
    for (auto fragment : modemgen::ProbeFragments) expected.push_back("at" + std::string(fragment) + "\r\n");
    EXPECT_EQ(run.modem.sent, expected);
    EXPECT_EQ(run.modem.openedPorts, std::vector<int>{1});
    EXPECT_EQ(run.modem.closes, 1) << "closed once probing is done";
    EXPECT_EQ(ScreenText(run.tool.Screen(), 14, 8, 71), std::string(FullString) + " ") << "70 characters";
}

TEST(ModemProbe, AModemThatRejectsEverythingStillReachesGenerateInitWithAtz) {
    GeneratorRun run("<Enter>");
    run.modem.answer = [](const std::string&) { return FakeReply{ErrorReply}; };
    run.Run();
    ASSERT_TRUE(ShowsGenerateInit(run.tool.Screen()));
    EXPECT_EQ(ScreenText(run.tool.Screen(), 14, 8, 4), "ATZ ");
    ASSERT_TRUE(run.modem.screenAtClose);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(run.modem.screenAtClose->CellAt(10, 24 + 2 * k).character, '?') << "step " << k;
        EXPECT_EQ(run.modem.screenAtClose->CellAt(10, 23 + 2 * k).character, 0xDB) << "step " << k;
    }
}

TEST(ModemProbe, AMissingAnswerMidwayStopsTheProbeWithoutAMark) {
    GeneratorRun run("<Enter>");
    run.modem.answer = [](const std::string& command) { return FakeReply{command == "at &N6" ? "" : OkReply}; };
    run.Run();
    EXPECT_TRUE(ShowsSeverError(run.tool.Screen()));
    EXPECT_EQ(run.modem.sent.size(), 7u) << "atv1 and fragments 1 to 6";
    EXPECT_EQ(run.modem.closes, 1) << "only the error screen closes the port";
    const auto& screen = *run.modem.screenAtClose;
    EXPECT_EQ(ScreenText(screen, 10, 25, 12), "\xDB!\xDB!\xDB!\xDB!\xDB!\xDB\xDB");
    EXPECT_EQ(screen.CellAt(10, 36).foreground, 7) << "step 6 keeps its plain block";
    EXPECT_EQ(ScreenText(screen, 10, 37, 20), std::string(20, ' ')) << "the rest of the track stays empty";
}

TEST(ModemProbe, TheAnswerToVerboseModeIsFlushedBeforeTheFirstProbe) {
    GeneratorRun run("<Enter>");
    run.modem.answer = [](const std::string& command) { return FakeReply{command == "atv1" ? OkReply : ""}; };
    run.Run();
    EXPECT_TRUE(ShowsSeverError(run.tool.Screen())) << "the OK to atv1 must not count for fragment 1";
}

}  // namespace
}  // namespace vorn::testing
