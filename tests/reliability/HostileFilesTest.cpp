// Hostile file-system objects where a tool expects its files: links, FIFOs,
// devices, directories, read-only, huge and endless files, a foreign owner and
// a long name. Each tool refuses at once through its own failure path, or
// works on the object's target, and never writes through a planted link.
#include "checker/Checker.h"
#include "importer/Importer.h"
#include "modemgen/ModemCfg.h"
#include "modemgen/ModemProbe.h"
#include "platform/DosError.h"
#include "support/ToolHarness.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <functional>

namespace {

using namespace vorn;
namespace fs = std::filesystem;
using vorn::testing::ReadWholeFile;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;
using vorn::testing::WriteWholeFile;

enum class Tool { Importer, Checker, Generator };

// What a run left: its exit code, its screen as text, its beeps.
struct Ran {
    int exitCode = -1;
    bool scriptRanOut = false;
    std::string screen;
    int beeps = 0;
};

struct Row {
    Tool tool;
    const char* where;  // the object and where it sits
    std::function<void(const fs::path& here)> place;
    std::function<void(const fs::path& here, const Ran& ran)> expect;
    bool needsRoot = false;
    // The keys; by default an import of USER.WAD by method 3, or one key.
    std::string script = {};
};

// Refused at the existence test: the trap, then an empty path ends the run.
const std::string RefusedAtOnce = "PIPE.WAD<Enter><Enter>";
const std::string LongName = std::string(240, 'L') + ".WAD";
const std::string Outside = "outside.dat";
const std::string OutsideBytes = "a file of someone else's\r\n";

std::string Original() { return vorn::testing::Sample().Build(); }
std::string Converted() { return vorn::testing::SampleAfterMethod3().Build(); }

std::string ParameterText(const std::string& first = "1") {
    std::string text = first + "\r\n";
    for (int i = 2; i <= 72; ++i) text += (i == 29 || i == 30) ? "text\r\n" : std::to_string(i) + "\r\n";
    return text;
}

void MakeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }

void MakeSparse(const fs::path& path, std::uintmax_t size) {
    WriteWholeFile(path, "");
    fs::resize_file(path, size);
}

void ReadOnly(const fs::path& path) { fs::permissions(path, fs::perms::owner_read | fs::perms::group_read); }

std::string ScreenText(const ToolRun& run) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += run.Row(row) + "\n";
    return text;
}

Ran RunTool(Tool tool, const fs::path& here, std::string script) {
    ToolRun run(script);
    run.settings.Set("VORN_DRIVE_ROOT", here.string());
    Ran ran;
    vorn::testing::RunResult result;
    switch (tool) {
        case Tool::Importer: result = run.Run(importer::RunImporter, {"VORNRUN"}); break;
        case Tool::Checker: result = run.Run(checker::RunChecker, {"VORNRUN"}); break;
        case Tool::Generator:
            // The MODEM.CFG steps alone: what is read of it, then the writing of a new one.
            result = run.Run(
                [](platform::Pc& pc) {
                    const std::string current = modemgen::ReadModemCfg(pc);
                    pc.screen.MoveCursor(1, 1);
                    pc.screen.WriteText(current.substr(0, 40));
                    modemgen::WriteModemCfg(pc, "ATZ", 1);
                },
                {});
            break;
    }
    ran.exitCode = result.exitCode;
    ran.scriptRanOut = result.scriptRanOut;
    ran.screen = ScreenText(run);
    ran.beeps = run.machine.beeps;
    return ran;
}

// The import was refused by the file dialogue's trap, and nothing was written.
void ExpectTrapped(const fs::path& here, const Ran& ran) {
    EXPECT_EQ(ran.exitCode, 0) << ran.screen;
    EXPECT_EQ(ran.beeps, 1) << "the trap's beep";
    EXPECT_FALSE(fs::exists(fs::symlink_status(here / "vornwork.wad"))) << "no work copy";
    EXPECT_FALSE(fs::exists(fs::symlink_status(here / "vornimpt.log"))) << "no log";
}

void ExpectConverted(const fs::path& here, const Ran& ran, const std::string& name = "USER.WAD") {
    EXPECT_EQ(ran.exitCode, 0) << ran.screen;
    EXPECT_EQ(ReadWholeFile(here / name), Converted());
    EXPECT_FALSE(fs::exists(fs::symlink_status(here / "vornwork.wad")));
}

void ExpectOutsideUntouched(const fs::path& here) {
    EXPECT_EQ(ReadWholeFile(here / "elsewhere" / Outside), OutsideBytes);
}

void ExpectConfigNotFound(const fs::path& here, const Ran& ran) {
    EXPECT_EQ(ran.exitCode, 0) << ran.screen;
    EXPECT_NE(ran.screen.find("CONFIG.SYS not found!"), std::string::npos) << ran.screen;
    EXPECT_EQ(ReadWholeFile(here / "vornparm.dat"), ParameterText()) << "rewritten in canonical form";
}

void ExpectFatal(const Ran& ran, const char* text) {
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_NE(ran.screen.find(text), std::string::npos) << ran.screen;
    EXPECT_NE(ran.screen.find("Hit any key to return to system"), std::string::npos) << ran.screen;
}

void PlaceImport(const fs::path& here) {
    WriteWholeFile(here / "vornpwi.dat", ReadWholeFile(vorn::testing::SourcePath("data/vornpwi.dat")));
    WriteWholeFile(here / "USER.WAD", Original());
}

void PlaceOutside(const fs::path& here) {
    fs::create_directory(here / "elsewhere");
    WriteWholeFile(here / "elsewhere" / Outside, OutsideBytes);
}

void PlaceChecker(const fs::path& here) { WriteWholeFile(here / "vornparm.dat", ParameterText()); }

const std::string OldCfg = "ATZ &F\r\nAT Z H0\r\n9600\r\nold\r\n";
const std::string NewCfg = std::string("ATZ\r\nAT Z H0\r\n9600\r\n") + std::string(modemgen::CommentLine) + "\r\n";

std::vector<Row> Rows() {
    auto importWith = [](std::function<void(const fs::path&)> extra) {
        return [extra](const fs::path& here) {
            PlaceImport(here);
            PlaceOutside(here);
            extra(here);
        };
    };
    return {
        // The PWAD typed on the path screen.
        {Tool::Importer, "PWAD: a FIFO", importWith([](const fs::path& h) { MakeFifo(h / "PIPE.WAD"); }), ExpectTrapped,
         false, RefusedAtOnce},
        {Tool::Importer, "PWAD: a device",
         importWith([](const fs::path& h) { fs::create_symlink("/dev/zero", h / "PIPE.WAD"); }), ExpectTrapped, false,
         RefusedAtOnce},
        {Tool::Importer, "PWAD: a directory",
         importWith([](const fs::path& h) { fs::create_directory(h / "PIPE.WAD"); }), ExpectTrapped, false,
         RefusedAtOnce},
        {Tool::Importer, "PWAD: read-only", importWith([](const fs::path& h) {
             WriteWholeFile(h / "PIPE.WAD", Original());
             ReadOnly(h / "PIPE.WAD");
         }),
         [](const fs::path& h, const Ran& ran) {
             // Refused where both WADs are opened for writing, after the copy.
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             EXPECT_EQ(ran.beeps, 1) << "the trap's beep";
             EXPECT_EQ(ReadWholeFile(h / "PIPE.WAD"), Original());
         },
         false, "PIPE.WAD<Enter>3<Enter>1<Enter><Enter>"},
        {Tool::Importer, "PWAD: a link to the user's file",
         importWith([](const fs::path& h) { fs::create_symlink("USER.WAD", h / "LINK.WAD"); }),
         [](const fs::path& h, const Ran& ran) {
             ExpectConverted(h, ran);
             EXPECT_TRUE(fs::is_symlink(h / "LINK.WAD")) << "the link stays a link";
         },
         false, "LINK.WAD<Enter>3<Enter>1<Enter>"},
        {Tool::Importer, "PWAD: a name of 244 characters",
         importWith([](const fs::path& h) { WriteWholeFile(h / LongName, Original()); }),
         [](const fs::path& h, const Ran& ran) { ExpectConverted(h, ran, LongName); }, false,
         LongName + "<Enter>3<Enter>1<Enter>"},
        {Tool::Importer, "PWAD: a foreign owner",
         importWith([](const fs::path& h) { ASSERT_EQ(::chown((h / "USER.WAD").c_str(), 65534, 65534), 0); }),
         [](const fs::path& h, const Ran& ran) {
             ExpectConverted(h, ran);
             struct stat info;
             ASSERT_EQ(::stat((h / "USER.WAD").c_str(), &info), 0);
             EXPECT_EQ(info.st_uid, 65534u);
             EXPECT_EQ(info.st_gid, 65534u);
         },
         true},
        // The importer's own files.
        {Tool::Importer, "vornwork.wad: a link to a file elsewhere",
         importWith([](const fs::path& h) { fs::create_symlink(h / "elsewhere" / Outside, h / "vornwork.wad"); }),
         [](const fs::path& h, const Ran& ran) {
             ExpectConverted(h, ran);
             ExpectOutsideUntouched(h);
         }},
        {Tool::Importer, "vornwork.wad: a hard link to a file elsewhere",
         importWith([](const fs::path& h) { fs::create_hard_link(h / "elsewhere" / Outside, h / "vornwork.wad"); }),
         [](const fs::path& h, const Ran& ran) {
             ExpectConverted(h, ran);
             ExpectOutsideUntouched(h);
         }},
        {Tool::Importer, "vornwork.wad: a FIFO", importWith([](const fs::path& h) { MakeFifo(h / "vornwork.wad"); }),
         [](const fs::path& h, const Ran& ran) { ExpectConverted(h, ran); }},
        {Tool::Importer, "vornwork.wad: a directory",
         importWith([](const fs::path& h) { fs::create_directory(h / "vornwork.wad"); }),
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.exitCode, 0);
             EXPECT_EQ(ran.beeps, 1) << "the trap's beep";
             EXPECT_EQ(ReadWholeFile(h / "USER.WAD"), Original());
         }},
        {Tool::Importer, "vornimpt.log: a link to a file elsewhere",
         importWith([](const fs::path& h) { fs::create_symlink(h / "elsewhere" / Outside, h / "vornimpt.log"); }),
         [](const fs::path& h, const Ran& ran) {
             ExpectConverted(h, ran);
             ExpectOutsideUntouched(h);
             EXPECT_FALSE(fs::is_symlink(h / "vornimpt.log")) << "the log is a file of its own";
         }},
        // The checker's CONFIG.SYS at the drive root, and its vornparm.dat.
        {Tool::Checker, "CONFIG.SYS: a FIFO",
         [](const fs::path& h) {
             PlaceChecker(h);
             MakeFifo(h / "config.sys");
         },
         ExpectConfigNotFound},
        {Tool::Checker, "CONFIG.SYS: a device",
         [](const fs::path& h) {
             PlaceChecker(h);
             fs::create_symlink("/dev/null", h / "CONFIG.SYS");
         },
         ExpectConfigNotFound},
        {Tool::Checker, "CONFIG.SYS: endless",
         [](const fs::path& h) {
             PlaceChecker(h);
             fs::create_symlink("/dev/zero", h / "CONFIG.SYS");
         },
         ExpectConfigNotFound},
        {Tool::Checker, "CONFIG.SYS: a directory",
         [](const fs::path& h) {
             PlaceChecker(h);
             fs::create_directory(h / "CONFIG.SYS");
         },
         ExpectConfigNotFound},
        {Tool::Checker, "CONFIG.SYS: huge, without a line end",
         [](const fs::path& h) {
             PlaceChecker(h);
             MakeSparse(h / "CONFIG.SYS", std::uintmax_t{1} << 40);
         },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             EXPECT_EQ(ran.screen.find("CONFIG.SYS not found!"), std::string::npos) << "it was found and scanned";
             EXPECT_EQ(ReadWholeFile(h / "vornparm.dat"), ParameterText());
         }},
        {Tool::Checker, "vornparm.dat: a FIFO", [](const fs::path& h) { MakeFifo(h / "vornparm.dat"); },
         [](const fs::path&, const Ran& ran) { ExpectFatal(ran, "Path/File access error"); }},
        {Tool::Checker, "vornparm.dat: huge, without a line end",
         [](const fs::path& h) { MakeSparse(h / "vornparm.dat", std::uintmax_t{1} << 40); },
         [](const fs::path& h, const Ran& ran) {
             // Every field as long as a line: 70 numbers 0 and two texts of NULs.
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             EXPECT_EQ(fs::file_size(h / "vornparm.dat"), 70u * 3 + 2 * (32767u + 2)) << "rewritten whole";
         }},
        {Tool::Checker, "vornparm.dat: read-only",
         [](const fs::path& h) {
             PlaceChecker(h);
             ReadOnly(h / "vornparm.dat");
         },
         [](const fs::path& h, const Ran& ran) {
             ExpectFatal(ran, "Path/File access error");
             EXPECT_EQ(ReadWholeFile(h / "vornparm.dat"), ParameterText());
         }},
        {Tool::Checker, "vornparm.dat: a link to a file elsewhere",
         [](const fs::path& h) {
             fs::create_directory(h / "elsewhere");
             WriteWholeFile(h / "elsewhere" / "parm", ParameterText(" 1.0 "));
             fs::create_symlink(h / "elsewhere" / "parm", h / "vornparm.dat");
         },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             EXPECT_TRUE(fs::is_symlink(h / "vornparm.dat")) << "the user's link stays";
             EXPECT_EQ(ReadWholeFile(h / "elsewhere" / "parm"), ParameterText()) << "its target is rewritten";
         }},
        {Tool::Checker, "vornparm.dat: a hard link",
         [](const fs::path& h) {
             WriteWholeFile(h / "vornparm.dat", ParameterText(" 1.0 "));
             fs::create_hard_link(h / "vornparm.dat", h / "other.dat");
         },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             EXPECT_EQ(ReadWholeFile(h / "vornparm.dat"), ParameterText());
             EXPECT_EQ(ReadWholeFile(h / "other.dat"), ParameterText(" 1.0 ")) << "the other name keeps the old file";
         }},
        {Tool::Checker, "vornparm.dat: a foreign owner",
         [](const fs::path& h) {
             WriteWholeFile(h / "vornparm.dat", ParameterText(" 1.0 "));
             ASSERT_EQ(::chown((h / "vornparm.dat").c_str(), 65534, 65534), 0);
         },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             struct stat info;
             ASSERT_EQ(::stat((h / "vornparm.dat").c_str(), &info), 0);
             EXPECT_EQ(info.st_uid, 65534u);
             EXPECT_EQ(info.st_gid, 65534u);
         },
         true},
        // The generator's MODEM.CFG.
        {Tool::Generator, "MODEM.CFG: a FIFO", [](const fs::path& h) { MakeFifo(h / "MODEM.CFG"); },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.screen.substr(0, 23), "No MODEM.CFG was found!");
             EXPECT_EQ(ran.exitCode, 1) << "writing over it is refused";
             EXPECT_TRUE(fs::is_fifo(h / "MODEM.CFG"));
         }},
        {Tool::Generator, "MODEM.CFG: endless",
         [](const fs::path& h) { fs::create_symlink("/dev/zero", h / "MODEM.CFG"); },
         [](const fs::path&, const Ran& ran) { EXPECT_EQ(ran.screen.substr(0, 23), "No MODEM.CFG was found!"); }},
        {Tool::Generator, "MODEM.CFG: huge, without a line end",
         [](const fs::path& h) { MakeSparse(h / "MODEM.CFG", std::uintmax_t{1} << 40); },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             EXPECT_EQ(ReadWholeFile(h / "MODEM.CFG"), NewCfg);
         }},
        {Tool::Generator, "MODEM.CFG: read-only",
         [](const fs::path& h) {
             WriteWholeFile(h / "MODEM.CFG", OldCfg);
             ReadOnly(h / "MODEM.CFG");
         },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.screen.substr(0, 6), "ATZ &F");
             ExpectFatal(ran, "Path/File access error");
             EXPECT_EQ(ReadWholeFile(h / "MODEM.CFG"), OldCfg);
         }},
        {Tool::Generator, "MODEM.CFG: a link to a file elsewhere",
         [](const fs::path& h) {
             fs::create_directory(h / "elsewhere");
             WriteWholeFile(h / "elsewhere" / "cfg", OldCfg);
             fs::create_symlink(h / "elsewhere" / "cfg", h / "MODEM.CFG");
         },
         [](const fs::path& h, const Ran& ran) {
             EXPECT_EQ(ran.exitCode, 0) << ran.screen;
             EXPECT_TRUE(fs::is_symlink(h / "MODEM.CFG"));
             EXPECT_EQ(ReadWholeFile(h / "elsewhere" / "cfg"), NewCfg);
         }},
    };
}

TEST(HostileFiles, EachToolRefusesOrWorksOnTheTargetAndNeverHangs) {
    const bool root = ::geteuid() == 0;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.where);
        if (row.needsRoot && !root) {
            std::cout << "not run without root: " << row.where << "\n";
            continue;
        }
        ScratchDirectory scratch;
        row.place(scratch.Path());
        std::string script = row.script;
        if (script.empty()) script = row.tool == Tool::Importer ? "USER.WAD<Enter>3<Enter>1<Enter><Enter>" : "<Enter>";
        const Ran ran = RunTool(row.tool, scratch.Path(), script);
        row.expect(scratch.Path(), ran);
        // Whatever happened, no temporary file of the suite stays behind.
        for (const auto& entry : fs::directory_iterator(scratch.Path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".vorn")) << entry.path();
        }
    }
}

// Not hostile, only foreign to DOS: a name typed with a letter beyond ASCII
// on a terminal whose names are UTF-8.
TEST(HostileFiles, APwadWithANonAsciiNameIsImportedByItsTypedName) {
    ScratchDirectory scratch;
    PlaceImport(scratch.Path());
    fs::rename(scratch.Path() / "USER.WAD", scratch.Path() / "\xC3\xBC.wad");
    ToolRun run("\x81.wad<Enter>3<Enter>1<Enter>");
    run.files.SetNameEncoding(platform::NameEncoding::Utf8);
    EXPECT_EQ(run.Run(importer::RunImporter, {"VORNRUN"}).exitCode, 0);
    EXPECT_EQ(scratch.ReadFile("\xC3\xBC.wad"), Converted());
    EXPECT_EQ(run.machine.beeps, 0) << "no trap";
}

}  // namespace
