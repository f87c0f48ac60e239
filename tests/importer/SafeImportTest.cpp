// The user's file is only ever read, and replaced only by a whole converted
// copy: failed copies, the work copy's own name, letter case, files left open
// by a failed attempt, and files that hold no WAD.
#include "ImporterFixture.h"
#include "platform/DosError.h"
#include "platform/KeptOriginal.h"
#include "platform/scripted/Snapshot.h"
#include "tools/pwad/BenchmarkWad.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using vorn::platform::DosError;
using vorn::platform::DosErrorCode;
using vorn::platform::FileOperation;
using namespace vorn::testing;

// Two map markers and a SIDEDEFS lump whose one texture the table replaces:
// an import always changes it.
std::string ConvertibleWad(bool converted, std::size_t padding = 0) {
    return PwadBuilder()
        .AddLump(converted ? "MAP01" : "E1M1", {})
        .AddLump("SIDEDEFS", SidedefsLump({{.middle = converted ? "STARTAN3" : "STARTAN1"}}))
        .AddLump("PADDING", std::string(padding, 'p'))
        .AddLump(converted ? "MAP02" : "E1M2", {})
        .Build();
}

bool ScreenHolds(const vorn::platform::TextScreen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (RowText(screen, row).find(text) != std::string::npos) return true;
    }
    return false;
}

class SafeImport : public ImporterTest {
protected:
    SafeImport() : ImporterTest({{"STARTAN1", "STARTAN3"}}) {}

    std::size_t OpenDescriptors() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    }
};

TEST_F(SafeImport, ThePathIsNeverHandedToAShell) {
    const std::string name = "my map $(touch pwned) `touch pwned2`; touch pwned3 & >x.wad";
    directory.WriteFile(name, ConvertibleWad(false));
    {
        ToolRun run(name + "<Enter>1<Enter>");
        EXPECT_EQ(RunImporter(run).exitCode, 0);
    }
    EXPECT_EQ(directory.ReadFile(name), ConvertibleWad(true));
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(directory.Path())) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{name, "vornimpt.log", "vornpwi.dat"}));
}

// Asked by the front-end, the user's file as it was is kept beside the
// converted one, under a name of its own that never replaces a file; a file
// left as it was, or refused, keeps nothing. The report to the front-end
// names the kept file, and the file refused.
TEST_F(SafeImport, TheOriginalIsKeptBesideTheConvertedFileWhenAsked) {
    struct Told {
        std::vector<std::string> kept, refused;
        bool operator==(const Told&) const = default;
    };
    auto import = [&](const std::string& name, const std::string& wad, const char* asked = "1") {
        directory.WriteFile(name, wad);
        ToolRun run(name + "<Enter>1<Enter>");
        if (asked != nullptr) run.settings.Set(vorn::platform::KeepOriginalSetting, asked);
        EXPECT_EQ(RunImporter(run).exitCode, 0);
        return Told{run.files.KeptOriginals(), run.files.RefusedFiles()};
    };
    const auto at = [&](const std::string& name) { return (directory.Path() / name).string(); };
    EXPECT_EQ(import("e1.wad", ConvertibleWad(false)), (Told{{at("e1.original.wad")}, {}}));
    EXPECT_EQ(directory.ReadFile("e1.wad"), ConvertibleWad(true));
    EXPECT_EQ(directory.ReadFile("e1.original.wad"), ConvertibleWad(false));
    // Imported again from scratch: the first original stays as it is.
    EXPECT_EQ(import("e1.wad", ConvertibleWad(false, 3)), (Told{{at("e1.original-2.wad")}, {}}));
    EXPECT_EQ(directory.ReadFile("e1.original.wad"), ConvertibleWad(false));
    EXPECT_EQ(directory.ReadFile("e1.original-2.wad"), ConvertibleWad(false, 3));
    EXPECT_EQ(import("noext", ConvertibleWad(false)), (Told{{at("noext.original")}, {}}));
    EXPECT_EQ(import("asked-not.wad", ConvertibleWad(false), nullptr), Told{});
    EXPECT_EQ(import("asked-wrong.wad", ConvertibleWad(false), "/a/note/path"), Told{}) << "the setting is a flag";
    EXPECT_FALSE(directory.Exists("asked-not.original.wad"));

    const std::string unchanged = PwadBuilder().AddLump("SIDEDEFS", SidedefsLump({{.middle = "STARTAN3"}})).Build();
    EXPECT_EQ(import("same.wad", unchanged), Told{}) << "nothing changed, nothing kept";
    EXPECT_EQ(import("refused.zip", "PK\x03\x04 not a WAD at all"), (Told{{}, {at("refused.zip")}}));
    EXPECT_EQ(import("iwad.wad", "IWAD" + ConvertibleWad(false).substr(4)), (Told{{}, {at("iwad.wad")}}));
    EXPECT_EQ(import("doom2.wad", ConvertibleWad(true)), (Told{{}, {at("doom2.wad")}})) << "a DOOM II PWAD is refused";
    EXPECT_FALSE(directory.Exists("same.original.wad"));
    EXPECT_FALSE(directory.Exists("refused.original.zip"));
}

TEST_F(SafeImport, AWorkCopyThatCouldNotBeMadeWholeIsATrappedFailure) {
    // Copied a mebibyte a write: the second write fails part-way through the copy.
    constexpr std::size_t Padding = (std::size_t{1} << 21) + 200000;
    const std::string wad = ConvertibleWad(false, Padding);
    directory.WriteFile("big.wad", wad);
    bool failCopy = true;
    ToolRun run("big.wad<Enter>1<Enter><ticks 40>big.wad<Enter>1<Enter>");
    int writes = 0;
    run.files.SetFaultHook([&](FileOperation operation, const std::string& path) {
        if (failCopy && operation == FileOperation::Write && path == "vornwork.wad" && ++writes == 2) {
            failCopy = false;
            throw DosError(DosErrorCode::DiskFull);
        }
    });
    std::optional<std::string> userFileAtTrap;
    std::optional<std::string> logAtTrap;
    auto result = RunImporterWatchingPauses(run, [&](const vorn::platform::TextScreen& screen) {
        if (!userFileAtTrap && RowText(screen, 9).find("No Matching File!") != std::string::npos) {
            userFileAtTrap = directory.ReadFile("big.wad");
            logAtTrap = directory.ReadFile("vornimpt.log");
        }
    });
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_TRUE(userFileAtTrap) << "the failed copy springs the trap";
    EXPECT_EQ(*userFileAtTrap, wad);
    EXPECT_EQ(*logAtTrap, "") << "no import ran on the partial copy";
    EXPECT_EQ(directory.ReadFile("big.wad"), ConvertibleWad(true, Padding)) << "the second attempt imports";
}

TEST_F(SafeImport, APathNamingTheWorkCopyOrTheLogNeverDestroysTheUsersFile) {
    struct Case {
        const char* typed;
        const char* file;  // the user's file, which the typed path names
    };
    fs::create_symlink("vornwork.wad", directory.Path() / "link.wad");
    fs::create_directory(directory.Path() / "sub");
    const Case cases[] = {
        {"vornwork.wad", "vornwork.wad"},
        {"./vornwork.wad", "vornwork.wad"},
        {"sub/../vornwork.wad", "vornwork.wad"},
        {"link.wad", "vornwork.wad"},
        {"vornimpt.log", "vornimpt.log"},
        // Found in another letter case, they are the same files.
        {"VORNWORK.WAD", "vornwork.wad"},
        {"VornImpt.Log", "vornimpt.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        directory.WriteFile(c.file, ConvertibleWad(false));
        ToolRun run(std::string(c.typed) + "<Enter>1<Enter><Enter>");
        EXPECT_EQ(RunImporter(run).exitCode, 0);
        EXPECT_EQ(run.machine.beeps, 1) << "the trap sprang";
        EXPECT_TRUE(run.machine.ScriptFinished()) << "the path was asked for again";
        EXPECT_EQ(directory.ReadFile(c.file), ConvertibleWad(false));
        fs::remove(directory.Path() / c.file);
    }
}

TEST_F(SafeImport, FilesOpenAtTheTypedPathWhileTheScreenShowsItUpperCased) {
    fs::create_directory(directory.Path() / "Maps");
    fs::create_directory(directory.Path() / "MAPS");
    directory.WriteFile("Maps/E1m1.Wad", ConvertibleWad(false));
    directory.WriteFile("MAPS/E1M1.WAD", "the other file");
    directory.WriteFile("VORNWORK.WAD", "not the work copy");
    ToolRun run("Maps/E1m1.Wad<Enter>1<Enter>");
    LastWorkingScreen atEnd(run);
    EXPECT_EQ(RunImporter(run).exitCode, 0);
    EXPECT_EQ(directory.ReadFile("Maps/E1m1.Wad"), ConvertibleWad(true));
    EXPECT_EQ(directory.ReadFile("MAPS/E1M1.WAD"), "the other file");
    EXPECT_EQ(directory.ReadFile("VORNWORK.WAD"), "not the work copy");
    EXPECT_FALSE(directory.Exists("vornwork.wad"));
    ASSERT_TRUE(atEnd.screen);
    EXPECT_EQ(PanelText(*atEnd.screen, 6), "Converting MAPS/E1M1.WAD...");
    EXPECT_EQ(PanelText(*atEnd.screen, 7), "Copying MAPS/E1M1.WAD to VORNWORK.WAD...");
}

// As a shell does, "~" is the home folder; as DOS did, a name missing as
// typed is the one file that has it in another letter case, and no file
// when two have it.
TEST_F(SafeImport, TheTypedPathTakesTheHomeFolderAndTheOneFileOfItsNameInAnyCase) {
    fs::create_directory(directory.Path() / "home");
    fs::create_directory(directory.Path() / "twice");
    directory.WriteFile("home/mine.wad", ConvertibleWad(false));
    directory.WriteFile("lower.wad", ConvertibleWad(false));
    directory.WriteFile("twice/a.wad", ConvertibleWad(false));
    directory.WriteFile("twice/A.WAD", ConvertibleWad(false));
    const struct {
        const char* typed;
        const char* converted;  // none: No Matching File
    } cases[] = {
        {"~/mine.wad", "home/mine.wad"}, {"LOWER.WAD", "lower.wad"},    {"twice/a.Wad", nullptr},
        {"~/MINE.WAD", "home/mine.wad"}, {"~nobody/mine.wad", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.converted) directory.WriteFile(c.converted, ConvertibleWad(false));
        ToolRun run(std::string(c.typed) + (c.converted ? "<Enter>1<Enter>" : "<Enter><ticks 40><Enter>"));
        run.settings.Set("HOME", (directory.Path() / "home").string());
        EXPECT_EQ(RunImporter(run).exitCode, 0);
        if (c.converted) {
            EXPECT_EQ(directory.ReadFile(c.converted), ConvertibleWad(true));
            EXPECT_EQ(run.machine.beeps, 0);
        } else {
            EXPECT_EQ(run.machine.beeps, 1) << "the trap sprang";
        }
    }
    EXPECT_EQ(directory.ReadFile("twice/a.wad"), ConvertibleWad(false));
    EXPECT_EQ(directory.ReadFile("twice/A.WAD"), ConvertibleWad(false));
}

TEST_F(SafeImport, AFailedAttemptClosesWhatItOpenedSoTheNextOneStartsClean) {
    // The second open of the work copy, for reading and writing, fails once.
    directory.WriteFile("e1.wad", ConvertibleWad(false));
    ToolRun run("e1.wad<Enter>1<Enter>e1.wad<Enter>1<Enter>");
    bool failed = false;
    std::vector<std::size_t> descriptorsAtLog;
    run.files.SetFaultHook([&](FileOperation operation, const std::string& path) {
        if (operation == FileOperation::Create && path == "vornimpt.log") descriptorsAtLog.push_back(OpenDescriptors());
        if (operation == FileOperation::Open && path == "vornwork.wad" && !failed) {
            failed = true;
            throw DosError(DosErrorCode::PermissionDenied);
        }
    });
    EXPECT_EQ(RunImporter(run).exitCode, 0);
    EXPECT_EQ(run.machine.beeps, 1);
    ASSERT_EQ(descriptorsAtLog.size(), 2u);
    EXPECT_EQ(descriptorsAtLog[1], descriptorsAtLog[0]) << "the log and the user's file were closed";
    EXPECT_EQ(directory.ReadFile("e1.wad"), ConvertibleWad(true));
}

TEST_F(SafeImport, TheConvertedCopyReplacesTheUsersFileInOneStepKeepingItsPermissions) {
    directory.WriteFile("e1.wad", ConvertibleWad(false));
    fs::permissions(directory.Path() / "e1.wad",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat before;
    ASSERT_EQ(::stat((directory.Path() / "e1.wad").c_str(), &before), 0);
    {
        ToolRun run("e1.wad<Enter>1<Enter>");
        EXPECT_EQ(RunImporter(run).exitCode, 0);
    }
    struct stat after;
    ASSERT_EQ(::stat((directory.Path() / "e1.wad").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file was renamed over it, not rewritten in place";
    EXPECT_EQ(directory.ReadFile("e1.wad"), ConvertibleWad(true));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(directory.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u) << "the PWAD, the log and vornpwi.dat; no temporary file is left";
}

TEST_F(SafeImport, AFailedReplacementLeavesTheUsersFileAsItWas) {
    directory.WriteFile("e1.wad", ConvertibleWad(false));
    ToolRun run("e1.wad<Enter>1<Enter>");
    run.files.SetFaultHook([](FileOperation operation, const std::string&) {
        if (operation == FileOperation::Rename) throw DosError(DosErrorCode::DiskFull);
    });
    EXPECT_EQ(RunImporter(run).exitCode, 1);
    EXPECT_EQ(directory.ReadFile("e1.wad"), ConvertibleWad(false));
    EXPECT_FALSE(directory.Exists("vornwork.wad")) << "a work copy that replaced nothing is no use after the report";
    EXPECT_TRUE(ScreenHolds(run.Screen(), "Hit any key to return to system"));
}

// The log's blocks are written while the next one fills: a failed write is
// found a block later, or at the close, and still ends the run in the fatal
// report before anything replaces the user's file.
TEST_F(SafeImport, ALogWriteThatFailsWhileTheNextBlockFillsStillLeavesTheUsersFileAsItWas) {
    // With the shipped table, a log close to three mebibytes: two blocks
    // handed over, the rest written at the close.
    directory.WriteFile("vornpwi.dat", ReadSourceFile("data/vornpwi.dat"));
    const std::string pwad = vorn::tools::BenchmarkWad({.maps = 3});
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "log write " << failing << " fails");
        directory.WriteFile("big.wad", pwad);
        ToolRun run("big.wad<Enter>3<Enter>3<Enter>1<Enter>");
        int writes = 0;
        run.files.SetFaultHook([&](FileOperation operation, const std::string& path) {
            if (operation == FileOperation::Write && path == "vornimpt.log" && ++writes == failing) {
                throw DosError(DosErrorCode::DiskFull);
            }
        });
        EXPECT_EQ(RunImporter(run).exitCode, 1);
        EXPECT_EQ(writes, failing) << "no block was written after the failed one";
        EXPECT_TRUE(ScreenHolds(run.Screen(), "Hit any key to return to system"));
        EXPECT_TRUE(directory.ReadFile("big.wad") == pwad) << "the user's file as it was";
        EXPECT_FALSE(directory.Exists("vornwork.wad"));
    }
}

// A log write that fails finds the panel as showing each row at once leaves
// it, though the rows before it were held: the fatal report shows over it.
TEST_F(SafeImport, ALogWriteThatFailsFindsThePanelAsEachRowShownAtOnceLeavesIt) {
    directory.WriteFile("vornpwi.dat", ReadSourceFile("data/vornpwi.dat"));
    const std::string pwad = vorn::tools::BenchmarkWad({.maps = 3});
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "log write " << failing << " fails");
        std::string screens[2];
        for (const bool eager : {true, false}) {
            directory.WriteFile("big.wad", pwad);
            ToolRun run("big.wad<Enter>3<Enter>3<Enter>1<Enter>");
            if (eager) run.machine.screen.RefuseHeldWrites();
            int writes = 0;
            run.files.SetFaultHook([&](FileOperation operation, const std::string& path) {
                if (operation == FileOperation::Write && path == "vornimpt.log" && ++writes == failing) {
                    throw DosError(DosErrorCode::DiskFull);
                }
            });
            EXPECT_EQ(RunImporter(run).exitCode, 1);
            screens[eager] = vorn::platform::ScreenSnapshot(run.Screen());
        }
        EXPECT_EQ(screens[false], screens[true]);
    }
}

// A file that holds no WAD (too short for the header, a directory or a lump
// outside it, an archive, a text) is refused where an IWAD is, never called
// converted; the user's file stays as it was and the work copy, as with the
// other refusals, stays beside it.
TEST_F(SafeImport, AFileThatHoldsNoWadIsRefusedNeverConverted) {
    auto header = [](std::uint32_t count, std::uint32_t offset) {
        return "PWAD" + LittleEndianBytes(count, 4) + LittleEndianBytes(offset, 4);
    };
    auto entry = [](std::uint32_t offset, std::uint32_t size, const char* name) {
        return LittleEndianBytes(offset, 4) + LittleEndianBytes(size, 4) + Name8(name);
    };
    std::string tar(512, '\0');
    tar.replace(0, 9, "MAP01.WAD");
    tar.replace(257, 6, std::string("ustar\0", 6));
    constexpr const char* NoWad = "Sorry, this is not a WAD file; it cannot be imported.";
    constexpr const char* Archive = "It is an archive: VORNHALDER's import takes it apart.";
    struct Case {
        const char* what;
        std::string wad;
        bool refused;
        bool archive = false;
    };
    const Case cases[] = {
        {"an empty file", "", true},
        {"a file of three bytes", "PWA", true},
        {"an identification alone", "PWAD", true},
        {"no directory offset", "PWAD" + LittleEndianBytes(1, 4), true},
        {"a text file", "This is a text file about a WAD that came with it.\r\n", true},
        {"a count no file could hold", header(0xFFFFFFFF, 12) + entry(0, 0, "DATA"), true},
        {"the directory past the end", header(3, 0xFFFFFFF0), true},
        {"an empty directory past the end", header(0, 13), true},
        {"the directory half inside the file", header(2, 12) + entry(0, 12, "DATA") + entry(0, 0, "E1").substr(0, 9),
         true},
        {"a lump past the end", header(2, 12) + entry(0, 0, "E1M1") + entry(44, 1, "THINGS"), true},
        {"lumps far past the end",
         header(3, 12) + entry(0xFFFFFF00, 0xFFFFFFFF, "SIDEDEFS") + entry(58, 0xFFFFFFFF, "THINGS") +
             entry(0x7FFFFFFF, 300, "SECTORS"),
         true},
        {"a zip", "PK\x03\x04\x14\x00\x00\x00\x08\x00" + std::string(40, 'z'), true, true},
        {"a gzip file", "\x1f\x8b\x08" + std::string(30, 'g'), true, true},
        {"a tar file", tar, true, true},
        {"a count of 0", header(0, 12), false},
        {"a lump that ends at the end", header(1, 12) + entry(28, 1, "DATA") + "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        directory.WriteFile("bad.wad", c.wad);
        fs::remove(directory.Path() / "vornwork.wad");
        ToolRun run("bad.wad<Enter>3<Enter>1<Enter>");
        std::optional<vorn::platform::TextScreen> duringPause;
        RunResult result =
            RunImporterWatchingPauses(run, [&](const vorn::platform::TextScreen& screen) { duringPause = screen; });
        EXPECT_FALSE(result.scriptRanOut);
        EXPECT_EQ(result.exitCode, 0);
        if (c.refused) {
            ASSERT_TRUE(duringPause);
            EXPECT_EQ(PanelText(*duringPause, 8), "Beginning Import...");
            EXPECT_EQ(PanelText(*duringPause, 9), NoWad);
            EXPECT_EQ(PanelText(*duringPause, 10), c.archive ? Archive : "");
            EXPECT_EQ(RowText(run.Screen(), 1), "") << "the screen is cleared as at the other refusals";
            EXPECT_EQ(directory.ReadFile("vornwork.wad"), c.wad) << "the work copy stays";
        } else {
            EXPECT_EQ(RowText(run.Screen(), 1), "Conversion complete! DOOM Away!");
        }
        EXPECT_EQ(directory.ReadFile("bad.wad"), c.wad);
        EXPECT_EQ(directory.ReadFile("vornimpt.log"), "");
    }
}

}  // namespace
