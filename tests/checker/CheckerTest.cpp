// VORNCHK run as a whole: guard, parameter file, CONFIG.SYS scan and warning.
#include "checker/Checker.h"

#include "CheckerFixtures.h"
#include "frame/CommandLine.h"
#include "platform/DosError.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

using namespace vorn;
using checker::testing::DosLines;
using checker::testing::SampleCanonicalLines;
using checker::testing::SampleParameterLines;
using platform::DosError;
using platform::DosErrorCode;
using platform::FileOperation;
using vorn::platform::PcColour;
using vorn::testing::RunResult;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

// Holds EMM386 and no REM, so the scan warns about it as it stands; cases add to it to switch it
// off.
const std::string ActiveLine = "DEVICE=C:\\DOS\\EMM386.EXE NOEMS";

std::vector<std::string> Filler(int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), "FILES=30");
}

// `lines` is taken by value, so the result is a copy and the argument stays as it was.
std::vector<std::string> Then(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// True only while every cell equals a default Cell. Rows and columns count from 1, so both loops
// include their upper bound.
bool ScreenUntouched(const platform::TextScreen& screen) {
    for (int row = 1; row <= platform::ScreenRows; ++row) {
        for (int column = 1; column <= platform::ScreenColumns; ++column) {
            if (!(screen.CellAt(row, column) == platform::Cell{})) return false;
        }
    }
    return true;
}

// The parameter file lies in the scratch folder and the drive in a folder below it. SetUp writes
// no CONFIG.SYS: each test decides whether there is one and what it holds.
class CheckerRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(drive);
        scratch.WriteFile("vornparm.dat", original);
    }

    // The keyword is the default argument because the checker refuses to work without it; a test
    // of the guard passes its own list. The drive root is set again on each call, replacing
    // whatever the test had set.
    RunResult Run(ToolRun& run, std::vector<std::string> arguments = {std::string(frame::LaunchKeyword())}) {
        run.settings.Set("VORN_DRIVE_ROOT", drive.string());
        return run.Run(checker::RunChecker, std::move(arguments));
    }

    void WriteConfig(const std::string& text, const std::string& name = "CONFIG.SYS") {
        scratch.WriteFile("drive/" + name, text);
    }

    // Compares the whole file, line ends included. Many sample lines differ from their canonical
    // form, " 12 " and "12" for one, so a file that was never rewritten gives false.
    bool Rewritten() const { return scratch.ReadFile("vornparm.dat") == DosLines(SampleCanonicalLines()); }

    // Declared before `drive`, whose initialiser calls Path(): members are initialised in the
    // order of their declaration.
    ScratchDirectory scratch;
    std::filesystem::path drive = scratch.Path() / "drive";
    const std::string original = DosLines(SampleParameterLines());
};

// `fileName` is the name on the disk, which may differ in case from the one the checker asks for.
struct ScanCase {
    const char* name;
    std::string fileName;
    std::string content;
    bool warns;
};

TEST_F(CheckerRun, ScanWarnsOnlyAboutAnActiveEmm386LineWithinTheFirst100) {
    // The first line that holds EMM386, in any case of letters, decides alone. REM anywhere in
    // that line, before or behind the path or even inside REMOTE, means no warning, and later
    // lines are not consulted.
    const ScanCase cases[] = {
        {"active line", "CONFIG.SYS", DosLines({"FILES=30", ActiveLine, "BUFFERS=20"}), true},
        {"small letters", "config.sys", DosLines({"device=c:\\dos\\emm386.exe noems"}), true},
        {"file name in mixed case", "Config.Sys", DosLines({ActiveLine}), true},
        {"rem in small letters", "CONFIG.SYS", DosLines({"rem device=c:\\dos\\emm386.exe"}), false},
        {"REM behind the path", "CONFIG.SYS", DosLines({ActiveLine + " ; REM off"}), false},
        {"REMOTE directory", "CONFIG.SYS", DosLines({"DEVICE=C:\\REMOTE\\EMM386.EXE"}), false},
        {"EMM386 in a comment", "CONFIG.SYS", DosLines({"SHELL=C:\\COMMAND.COM /P ; no emm386 here"}), true},
        {"switched-off line first decides", "CONFIG.SYS", DosLines({"REM " + ActiveLine, ActiveLine}), false},
        {"active line first decides", "CONFIG.SYS", DosLines({ActiveLine, "REM " + ActiveLine}), true},
        {"EMM386 at line 100", "CONFIG.SYS", DosLines(Then(Filler(99), {ActiveLine})), true},
        {"EMM386 at line 101", "CONFIG.SYS", DosLines(Then(Filler(100), {ActiveLine})), false},
        {"no EMM386 at all", "CONFIG.SYS", DosLines({"FILES=30", "DEVICE=C:\\DOS\\HIMEM.SYS"}), false},
        {"empty file", "CONFIG.SYS", "", false},
        {"lone LF line ends", "CONFIG.SYS", "FILES=30\n" + ActiveLine + "\n", true},
        {"last line without a line end", "CONFIG.SYS", "FILES=30\r\n" + ActiveLine, true},
        {"Ctrl-Z ends the file", "CONFIG.SYS", "FILES=30\r\n\x1A" + ActiveLine + "\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, since CONFIG.SYS and config.sys could otherwise lie side by side
        // where file names keep their case.
        std::filesystem::remove_all(drive);
        std::filesystem::create_directories(drive);
        // The run before left the canonical form; without the original put back, Rewritten would
        // hold even if this run wrote nothing.
        scratch.WriteFile("vornparm.dat", original);
        WriteConfig(c.content, c.fileName);
        // Enter is scripted for every case, also where none is needed: whether it was used up
        // tells a run that waited from one that did not.
        ToolRun run("<Enter>");
        RunResult result = Run(run);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_FALSE(result.scriptRanOut);
        if (c.warns) {
            EXPECT_NE(run.Row(6).find("EMM386.EXE"), std::string::npos);
            EXPECT_TRUE(run.machine.ScriptFinished()) << "Enter was awaited";
        } else {
            EXPECT_TRUE(ScreenUntouched(run.Screen()));
            EXPECT_FALSE(run.machine.ScriptFinished()) << "no key was read";
        }
        EXPECT_TRUE(Rewritten()) << "vornparm.dat is rewritten either way";
        EXPECT_EQ(scratch.ReadFile("drive/" + c.fileName), c.content) << "CONFIG.SYS is only read";
    }
}

TEST_F(CheckerRun, WarningWindowEchoesTheTypedKeysAndStays) {
    WriteConfig(DosLines({ActiveLine}));
    ToolRun run("abc<Enter>");
    RunResult result = Run(run);
    EXPECT_EQ(result.exitCode, 0);
    vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "checker/warning");

    const auto& screen = run.Screen();
    // CellAt counts columns from 1 and substr from 0, so substr(21, ...) starts at column 22. The
    // nine characters of *WARNING* fill columns 22 to 30.
    EXPECT_EQ(screen.CellAt(7, 30).foreground, 14) << "last letter of *WARNING*";
    EXPECT_EQ(screen.CellAt(7, 31).foreground, 15) << "the white text follows directly";
    EXPECT_EQ(std::string(screen.RowText(7).substr(21, 38)), "*WARNING*  VORNHALDER has detected the");
    // The prompt's 28 characters fill columns 22 to 49, so the echoed "abc" stands in 50 to 52.
    // The row text below is 28 + 3 = 31 long.
    for (int column = 50; column <= 52; ++column) {
        EXPECT_EQ(screen.CellAt(18, column).foreground, 14) << column;
        EXPECT_EQ(screen.CellAt(18, column).background, 4) << column;
    }
    EXPECT_EQ(std::string(screen.RowText(18).substr(21, 31)), "Press [ENTER] to continue...abc");
    EXPECT_TRUE(Rewritten());
}

TEST_F(CheckerRun, FailedScanShowsNotFoundOnACleanedScreenWithoutWaiting) {
    struct NotFoundCase {
        // Takes the run because a fault hook belongs to the files of one ToolRun, which is made
        // anew for each case.
        const char* name;
        std::function<void(ToolRun&)> prepare;
    };
    const NotFoundCase cases[] = {
        {"no CONFIG.SYS", [](ToolRun&) {}},
        {"CONFIG.SYS is a directory", [&](ToolRun&) { std::filesystem::create_directories(drive / "CONFIG.SYS"); }},
        {"read fails",
         [&](ToolRun& run) {
             WriteConfig(DosLines({ActiveLine}));
             // Only reads of CONFIG.SYS fail; the parameter file can still be read and rewritten,
             // as the end of the test expects.
             run.files.SetFaultHook([](FileOperation operation, const std::string& path) {
                 if (operation == FileOperation::Read && path.find("CONFIG.SYS") != std::string::npos) {
                     throw DosError(DosErrorCode::DeviceIoError);
                 }
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(drive);
        std::filesystem::create_directories(drive);
        scratch.WriteFile("vornparm.dat", original);
        ToolRun run("<Enter>");
        c.prepare(run);
        // Something on the screen beforehand, to see that it is cleared.
        run.machine.screen.SetColour(PcColour::White, PcColour::Red);
        run.machine.screen.MoveCursor(12, 30);
        run.machine.screen.WriteText("left over");
        RunResult result = Run(run);
        EXPECT_EQ(result.exitCode, 0);
        // All cases share one golden screen: the cause of the failure must not show.
        vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "checker/not-found");
        EXPECT_FALSE(run.machine.ScriptFinished()) << "no key was awaited";
        EXPECT_TRUE(Rewritten());
    }
}

TEST_F(CheckerRun, MissingDriveRootIsNotFoundToo) {
    ToolRun run;
    run.settings.Set("VORN_DRIVE_ROOT", (scratch.Path() / "no-such-drive").string());
    // Calls the harness directly, since the fixture's Run would set the drive root back to the
    // drive that exists.
    RunResult result = run.Run(checker::RunChecker, {std::string(frame::LaunchKeyword())});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.Row(2).substr(0, 21), "CONFIG.SYS not found!");
    EXPECT_TRUE(Rewritten());
}

TEST_F(CheckerRun, WithoutTheKeywordRefusesAndTouchesNoFile) {
    WriteConfig(DosLines({ActiveLine}));
    // Once with no argument at all and once with arguments that lack the keyword.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"VORNHLP", "12"}}) {
        ToolRun run("<Enter>");
        int fileOperations = 0;
        // The hook counts without throwing, so a run that went past the guard would carry on and
        // show up in the count, even if it only read.
        run.files.SetFaultHook([&](FileOperation, const std::string&) { ++fileOperations; });
        RunResult result = Run(run, arguments);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(run.machine.beeps, 1);
        EXPECT_EQ(fileOperations, 0);
        vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "frame/refusal-checker");
        EXPECT_EQ(scratch.ReadFile("vornparm.dat"), original);
    }
}

TEST_F(CheckerRun, KeywordInSmallLettersInsideAWordIsAccepted) {
    std::string keyword(frame::LaunchKeyword());
    // Shifts each letter by the distance from 'A' to 'a', which is right only for a keyword made
    // of capital letters.
    for (char& c : keyword) c = static_cast<char>(c - 'A' + 'a');
    // No keys are scripted: the drive has no CONFIG.SYS, and that ending waits for none.
    ToolRun run;
    RunResult result = Run(run, {"x" + keyword + "y"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.machine.beeps, 0);
    EXPECT_TRUE(Rewritten());
}

TEST_F(CheckerRun, MissingOrShortParameterFileStopsBeforeCONFIGSYS) {
    struct FatalCase {
        const char* name;
        std::optional<std::string> content;  // none: no file
        const char* report;
    };
    auto lines71 = SampleParameterLines();
    // The samples have 72 lines, so dropping one leaves the file a single field short.
    lines71.pop_back();
    auto lines29 = SampleParameterLines();
    // The second text is at index 29 of the samples, so 29 lines, indexes 0 to 28, end just before
    // it.
    lines29.resize(29);
    const FatalCase cases[] = {
        {"missing", std::nullopt, "File not found"},
        {"empty", "", "Input past end of file"},
        {"71 fields", DosLines(lines71), "Input past end of file"},
        {"ends before the second text", DosLines(lines29), "Input past end of file"},
    };
    // An active line lies ready, so a scan that wrongly went ahead would have something to warn
    // about.
    WriteConfig(DosLines({ActiveLine}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is relative, so this relies on the scratch folder being the current directory.
        std::filesystem::remove("vornparm.dat");
        if (c.content) scratch.WriteFile("vornparm.dat", *c.content);
        ToolRun run("x<Enter>");
        bool configTouched = false;
        // Notes the access and lets it through; throwing here would change the course of the run
        // being watched.
        run.files.SetFaultHook([&](FileOperation, const std::string& path) {
            if (path.find("CONFIG.SYS") != std::string::npos) configTouched = true;
        });
        RunResult result = Run(run);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(run.Row(2).substr(0, std::string(c.report).size()), c.report);
        EXPECT_EQ(run.Row(3).substr(0, 31), "Hit any key to return to system");
        EXPECT_FALSE(configTouched);
        // The failed run must neither create a missing file nor remove a short one.
        EXPECT_EQ(scratch.Exists("vornparm.dat"), c.content.has_value());
        if (c.content) {
            EXPECT_EQ(scratch.ReadFile("vornparm.dat"), *c.content);
        } else {
            vorn::testing::ExpectScreenMatchesGolden(run.Screen(), "checker/fatal-missing-parameter-file");
        }
    }
}

TEST_F(CheckerRun, FailedRewriteEndsWithTheFatalReportAndTheOldFileWhole) {
    // Without EMM386 no warning window waits for Enter, so the one scripted key is left for the
    // fatal report.
    WriteConfig(DosLines({"FILES=30"}));
    ToolRun run("x");
    run.files.SetFaultHook([](FileOperation operation, const std::string& path) {
        // The new content takes the file's name by a rename. Failing that step is the latest point
        // at which the old file can still be whole, so it shows that nothing was written into
        // vornparm.dat itself before.
        if (operation == FileOperation::Rename && path.find("vornparm.dat") != std::string::npos) {
            throw DosError(DosErrorCode::DiskFull);
        }
    });
    RunResult result = Run(run);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(run.Row(2).substr(0, 9), "Disk full");
    EXPECT_EQ(scratch.ReadFile("vornparm.dat"), original);
}

}  // namespace
