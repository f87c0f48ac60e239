#include "MenuHarness.h"
#include "checker/ParameterFile.h"
#include "frame/CommandLine.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndOptions.h"
#include "frontend/HelpSections.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <sstream>

#include <filesystem>
#include <fstream>

namespace {

using namespace vorn;
using vorn::testing::ExpectScreenMatchesGolden;

// Records what would have run, and what the current directory held then.
class RecordingChildren : public platform::ChildPrograms {
public:
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        bool hadPwiData, hadHelp, hadParameters;
    };
    platform::ChildEnd Run(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>&) override {
        starts.push_back({program, arguments, std::filesystem::exists("vornpwi.dat"),
                          std::filesystem::exists("vornhald.hlp"), std::filesystem::exists("vornparm.dat")});
        return {exitCode, lastScreen, {}};
    }
    std::vector<Start> starts;
    int exitCode = 0;
    std::vector<std::string> lastScreen;
};

// The menu with its own shipped data beside the DOOM directory it runs in.
struct FrontEndRun : vorn::testing::MenuRun<RecordingChildren> {
    explicit FrontEndRun(std::string_view script) : MenuRun(script) {
        std::filesystem::create_directories(scratch.Path() / "data");
        std::ofstream(scratch.Path() / "data/vornpwi.dat") << "shipped table";
        std::ofstream(scratch.Path() / "data/vornhald.hlp") << "shipped help";
        std::filesystem::create_directories(scratch.Path() / "doom");
        std::filesystem::current_path(scratch.Path() / "doom");
        paths.dataDirectory = (scratch.Path() / "data").string();
    }
};

TEST(FrontEnd, EachEntryRunsItsToolWithTheCommandLineItExpects) {
    // Import; past Play and the IWAD, generate on COM2 at 9600; port to COM3 and rate to 38400, generate; check; help; quit.
    // A blank after each tool puts its status window away.
    FrontEndRun fe(
        "<Enter> <Down><Down><Down><Enter> <Down><Right><Down><Right><Right><Up><Up><Enter> "
        "<Down><Down><Down><Enter> <Down><Enter> <Down><Enter>");
    auto result = fe.Go();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.scriptRanOut);
    const std::string keyword(frame::LaunchKeyword());
    std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"/opt/vorn/bin/vornpwi", {keyword}},
        {"/opt/vorn/bin/vorngen", {"2", "3", "1", keyword}},
        {"/opt/vorn/bin/vorngen", {"3", "4", "3", keyword}},
        {"/opt/vorn/bin/vornchk", {keyword}},
        {"/opt/vorn/bin/vornhlp", {std::to_string(frontend::HelpSectionLine(frontend::HelpSection::Suite))}},
    };
    ASSERT_EQ(fe.children.starts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fe.children.starts[i].program, expected[i].first);
        EXPECT_EQ(fe.children.starts[i].arguments, expected[i].second);
        EXPECT_TRUE(fe.children.starts[i].hadPwiData && fe.children.starts[i].hadHelp &&
                    fe.children.starts[i].hadParameters);
    }
    // The modem choices are kept in vornparm.dat for the next start.
    platform::FileSystem files;
    auto record = checker::ReadParameterFile(files);
    EXPECT_EQ(record.number4, 3);
    EXPECT_EQ(record.number5, 4);
    EXPECT_EQ(record.table3[0], 3);
    EXPECT_EQ(fe.run.Row(1).substr(0, 10), std::string(10, ' ')) << "Quit leaves a cleared screen";
}

TEST(FrontEnd, F1ShowsTheHelpSectionOfTheHighlightedEntry) {
    FrontEndRun fe("<F1> <Down><F1> <Down><F1> <Down><F1> <Down><Down><Down><F1> <Down><F1> <Esc>");
    fe.Go();
    std::vector<int> lines;
    for (auto& start : fe.children.starts) {
        EXPECT_EQ(start.program, "/opt/vorn/bin/vornhlp");
        lines.push_back(std::stoi(start.arguments.at(0)));
    }
    using frontend::HelpSection;
    using frontend::HelpSectionLine;
    EXPECT_EQ(lines,
              (std::vector<int>{HelpSectionLine(HelpSection::Importer), HelpSectionLine(HelpSection::Play),
                                HelpSectionLine(HelpSection::Iwad), HelpSectionLine(HelpSection::Generator),
                                HelpSectionLine(HelpSection::Checker), HelpSectionLine(HelpSection::HelpViewer)}));
}

TEST(FrontEnd, UsersOwnFilesAreNeverOverwritten) {
    FrontEndRun fe("<Enter> <Esc>");
    std::ofstream("VORNPWI.DAT") << "the user's own table";
    std::ofstream("vornparm.dat") << "not even a valid parameter file";
    fe.Go();
    EXPECT_EQ(fe.scratch.ReadFile("doom/VORNPWI.DAT"), "the user's own table");
    EXPECT_FALSE(std::filesystem::exists("vornpwi.dat"));
    EXPECT_EQ(fe.scratch.ReadFile("doom/vornparm.dat"), "not even a valid parameter file");
    EXPECT_EQ(fe.scratch.ReadFile("doom/vornhald.hlp"), "shipped help");
}

TEST(FrontEnd, ControlComesBackWhateverTheToolsExitCode) {
    FrontEndRun fe("<Enter> <Enter><Esc>");
    fe.children.exitCode = 1;
    auto result = fe.Go();
    EXPECT_TRUE(result.scriptRanOut) << "the menu waits for the next key";
    EXPECT_EQ(fe.children.starts.size(), 2u);
    ExpectScreenMatchesGolden(fe.run.Screen(), "frontend/menu-after-failed-tool");
}

TEST(FrontEnd, StatusWindowStaysUntilAKeyAndTheKeyDoesNothingElse) {
    // Esc in the window only puts it away; a second Esc quits.
    FrontEndRun fe("<Enter><Esc>");
    auto result = fe.Go();
    EXPECT_TRUE(result.scriptRanOut);
    EXPECT_EQ(fe.children.starts.size(), 1u);
    EXPECT_NE(fe.run.Row(1).find("VORNHALDER Front-End"), std::string::npos) << "the menu is back";
}

TEST(FrontEnd, MouseClicksChooseRunAndChangeTheEntries) {
    auto click = [](int row, int column) {
        const std::string at = std::to_string(8 * (column - 1)) + " " + std::to_string(8 * (row - 1));
        return "<mouse 1 " + at + "><mouse 0 " + at + ">";
    };
    // On the check entry: highlighted; again: run. Then "<" of the port, ">" of
    // the rate, a click beside the window, and a click on Quit twice.
    FrontEndRun fe(click(16, 20) + click(16, 40) + " " + click(13, 34) + click(14, 41) + click(3, 3) + click(18, 25) +
                   click(18, 25));
    auto result = fe.Go();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.scriptRanOut) << "the second click on Quit ends the menu";
    ASSERT_EQ(fe.children.starts.size(), 1u);
    EXPECT_EQ(fe.children.starts[0].program, "/opt/vorn/bin/vornchk");
    platform::FileSystem files;
    auto record = checker::ReadParameterFile(files);
    EXPECT_EQ(record.number4, 1) << "COM2 less one";
    EXPECT_EQ(record.table3[0], 2) << "9600 plus one";
}

TEST(FrontEnd, HeldButtonClicksOnlyOnce) {
    FrontEndRun fe("<mouse 1 152 120><ticks 5><mouse 1 152 120><ticks 5><Esc>");
    fe.Go();
    EXPECT_TRUE(fe.children.starts.empty()) << "one press highlights the check entry and runs nothing";
}

TEST(FrontEnd, WritesTheDefaultParameterFileWhenThereIsNone) {
    FrontEndRun fe("<Esc>");
    fe.Go();
    EXPECT_EQ(
        fe.scratch.ReadFile("doom/vornparm.dat"), "1\r\n2\r\n3\r\n1\r\n1\r\n0\r\n0\r\n0\r\n0\r\n100\r\n2\r\n" + [] {
            std::string rest;
            for (int i = 0; i < 16; ++i) rest += "0\r\n";
            rest += "1\r\n\r\n\r\n2\r\n3\r\n";
            for (int i = 0; i < 34; ++i) rest += "0\r\n";
            rest += "1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
            return rest;
        }());
}

}  // namespace

namespace {

TEST(HelpSections, NameTheHeadingsOfTheShippedHelpFile) {
    std::ifstream in(vorn::testing::SourcePath("data/vornhald.hlp"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    using vorn::frontend::HelpSection;
    struct Case {
        HelpSection section;
        const char* heading;
    } cases[] = {{HelpSection::Suite, "VORNHALDER HELP"},      {HelpSection::Importer, "VORNPWI"},
                 {HelpSection::Play, "PLAY A CONVERTED PWAD"}, {HelpSection::Iwad, "THE DOOM II IWAD"},
                 {HelpSection::Generator, "VORNGEN"},          {HelpSection::Checker, "VORNCHK"},
                 {HelpSection::HelpViewer, "VORNHLP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        const auto line = static_cast<std::size_t>(vorn::frontend::HelpSectionLine(c.section));
        ASSERT_LT(line, lines.size());
        EXPECT_EQ(lines[line - 1].rfind(c.heading, 0), 0u) << lines[line - 1];
        EXPECT_EQ(lines[line].substr(0, 3), "===");
    }
}

}  // namespace

namespace {

TEST(FrontEndOptions, CommandLinesAreReadTheGnuWay) {
    using vorn::frontend::FrontEndCommand;
    using vorn::frontend::FrontEndOption;
    using Kind = FrontEndCommand::Kind;
    const auto none = [](const std::vector<std::string>&) { return 0; };
    const std::vector<FrontEndOption> options = {
        {"--plain", {}, "does a thing", none},
        {"--with", {"FILE"}, "does a thing with FILE", none},
        {"--pair", {"IWAD", "PWAD"}, "does a thing with two files", none},
    };
    const struct {
        std::vector<std::string> arguments;
        Kind kind;
        std::string what;  // the option's word and arguments, or the reason
    } cases[] = {
        {{}, Kind::Menu, ""},
        {{"--help"}, Kind::Menu, ""},
        {{"--version"}, Kind::Menu, ""},
        {{"--"}, Kind::Menu, ""},
        {{"--plain"}, Kind::Option, "--plain"},
        {{"--with", "x.wad"}, Kind::Option, "--with x.wad"},
        {{"--with=x.wad"}, Kind::Option, "--with x.wad"},
        {{"--with", "-odd.wad"}, Kind::Option, "--with -odd.wad"},
        {{"--pair", "a", "b"}, Kind::Option, "--pair a b"},
        {{"--pair=a", "b"}, Kind::Option, "--pair a b"},
        {{"--with", "--", "-x.wad"}, Kind::Option, "--with -x.wad"},
        {{"--pair", "a", "--", "--b"}, Kind::Option, "--pair a --b"},
        {{"--with", "--", "a", "--plain"}, Kind::Wrong, "option '--with' takes FILE only, not also '--plain'"},
        {{"--bogus"}, Kind::Wrong, "unrecognized option '--bogus'"},
        {{"-h"}, Kind::Wrong, "invalid option '-h'"},
        {{"x"}, Kind::Wrong, "unexpected argument 'x'"},
        {{"--", "x"}, Kind::Wrong, "unexpected argument 'x'"},
        {{"--help", "x"}, Kind::Wrong, "option '--help' takes no arguments"},
        {{"--help=x"}, Kind::Wrong, "option '--help' doesn't allow an argument"},
        {{"--plain=x"}, Kind::Wrong, "option '--plain' doesn't allow an argument"},
        {{"--plain", "x"}, Kind::Wrong, "option '--plain' takes no arguments, not also 'x'"},
        {{"--with"}, Kind::Wrong, "option '--with' requires an argument: FILE"},
        {{"--pair", "a"}, Kind::Wrong, "option '--pair' requires 2 arguments: IWAD PWAD"},
        {{"--with", "a", "b"}, Kind::Wrong, "option '--with' takes FILE only, not also 'b'"},
        {{"--with", "a", "--with", "b"}, Kind::Wrong, "option '--with' given twice"},
        {{"--with", "a", "--plain"}, Kind::Wrong, "one option at a time: '--with' and '--plain'"},
        {{"--wit", "a"}, Kind::Wrong, "unrecognized option '--wit'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const FrontEndCommand command = vorn::frontend::ParseFrontEndCommandLine(options, c.arguments);
        EXPECT_EQ(command.kind, c.kind);
        std::string what = command.reason;
        if (command.option) {
            what = std::string(command.option->word);
            for (const auto& argument : command.arguments) what += " " + argument;
        }
        EXPECT_EQ(what, c.what);
    }
}

TEST(FrontEndOptions, AWrongCommandLineSaysWhyAndHowToAskForHelpWithExitCode2) {
    std::ostringstream errors;
    EXPECT_EQ(vorn::frontend::RunFrontEndCommandLine(vorn::frontend::FrontEndOptions(), {"--merge-textures"}, errors),
              2);
    EXPECT_EQ(errors.str(),
              "vornhalder: option '--merge-textures' requires 2 arguments: IWAD PWAD\n"
              "Try 'vornhalder --help' for more information.\n");
    EXPECT_EQ(vorn::frontend::RunFrontEndCommandLine(vorn::frontend::FrontEndOptions(), {}, errors), std::nullopt);
}

TEST(FrontEndOptions, TheUsageNamesEveryOptionWithinEightyColumns) {
    using vorn::frontend::FrontEndOption;
    const std::vector<FrontEndOption> options = {
        {"--with",
         {"FILE"},
         "does a thing with FILE,\nsaid on two lines",
         [](const std::vector<std::string>&) { return 0; }},
        {"--pair", {"IWAD", "PWAD"}, "does a thing", [](const std::vector<std::string>&) { return 0; }},
    };
    const std::string usage = vorn::frontend::FrontEndUsage(options);
    EXPECT_NE(usage.find("vornhalder --with FILE\n           does a thing with FILE,\n           said on two lines\n"),
              std::string::npos)
        << usage;
    EXPECT_NE(usage.find("vornhalder --pair IWAD PWAD\n"), std::string::npos);
}

}  // namespace
