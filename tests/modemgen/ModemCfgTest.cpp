// MODEM.CFG: the current string read from it, the file written on APPLY, and
// the recovery when it cannot be written.
#include "FakeModem.h"

#include "platform/DosError.h"

#include <filesystem>
#include <set>

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;
using platform::DosError;
using platform::DosErrorCode;
using platform::FileOperation;

const std::string OldCfg = "ATZ &F &C1\r\nAT Z H0\r\n38400\r\nhand-made\r\n";

std::set<std::string> Entries(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

TEST(ModemCfgWrite, TheWholeFileForEachBaudChoice) {
    const char* baudLines[10] = {nullptr, "9600",  "14400", "38400", "57600",
                                 nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int baud = 0; baud <= 9; ++baud) {
        SCOPED_TRACE("baudChoice " + std::to_string(baud));
        GeneratorRun run("<Enter><Enter>");
        run.scratch.WriteFile("modem.cfg", OldCfg);
        run.modem.answer = RejectFragments({" &F", " &Q0"});
        auto result = run.Run({"1 0 " + std::to_string(baud) + " VORNRUN"});
        EXPECT_EQ(result.exitCode, 0);
        std::string expected = "ATZ &B1 &H0 &I0 &M0 &N6 &R1 S46=0 S37=9 N0 &D2 %C0 \\G0 &K0 S0=0\r\nAT Z H0\r\n";
        if (baudLines[baud]) expected += std::string(baudLines[baud]) + "\r\n";
        expected += "VORNHALDER v1.1 Generated INIT string.\r\n";
        EXPECT_EQ(run.scratch.ReadFile("modem.cfg"), expected);
        EXPECT_EQ(Entries(run.scratch.Path()), std::set<std::string>{"modem.cfg"}) << "no temporary file is left";
    }
}

TEST(ModemCfgWrite, AnExistingFileKeepsTheLetterCaseOfItsName) {
    for (const char* name : {"MODEM.CFG", "Modem.Cfg", "modem.cfg"}) {
        SCOPED_TRACE(name);
        GeneratorRun run("<Enter><Enter>");
        run.scratch.WriteFile(name, OldCfg);
        run.Run();
        EXPECT_EQ(Entries(run.scratch.Path()), std::set<std::string>{name});
        EXPECT_EQ(run.scratch.ReadFile(name).substr(0, 72), std::string(FullString) + "\r\n");
    }
    GeneratorRun run("<Enter><Enter>");
    run.Run();
    EXPECT_EQ(Entries(run.scratch.Path()), std::set<std::string>{"modem.cfg"}) << "a new file gets the lower-case name";
}

TEST(ModemCfgRead, TheFirstLineIsShownWhenThereAreAtLeastThreeLines) {
    const std::string longLine(100, 'L');
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::string shown;
    } cases[] = {
        {"no file", std::nullopt, "No MODEM.CFG was found!"},
        {"empty file", "", "No MODEM.CFG was found!"},
        {"one line", "ATZ &F\r\n", "No MODEM.CFG was found!"},
        {"two lines", "ATZ &F\r\nAT Z H0\r\n", "No MODEM.CFG was found!"},
        {"three lines", "ATZ &F\r\nAT Z H0\r\n9600\r\n", "ATZ &F"},
        {"three lines, the last unended", "ATZ &F\r\nAT Z H0\r\n9600", "ATZ &F"},
        {"five lines", "AT&F1 E0\r\nAT Z H0\r\n\r\nfour\r\nfive\r\n", "AT&F1 E0"},
        {"empty first line", "\r\nAT Z H0\r\n9600\r\n", ""},
        {"a first line longer than the window", longLine + "\r\nAT Z H0\r\n9600\r\n", longLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            GeneratorRun run("<Enter>");
            if (c.file) run.scratch.WriteFile("MODEM.CFG", *c.file);
            run.Run();
            ASSERT_TRUE(ShowsGenerateInit(run.tool.Screen()));
            // Shown from row 12, column 8, running on into row 13 when long.
            const std::string& shown = c.shown;
            EXPECT_EQ(ScreenText(run.tool.Screen(), 12, 8, static_cast<int>(std::min<std::size_t>(shown.size(), 73))),
                      shown.substr(0, 73));
            if (shown.size() > 73) {
                EXPECT_EQ(ScreenText(run.tool.Screen(), 13, 1, 7), shown.substr(73, 7));
            }
            if (shown.size() < 73) {
                EXPECT_EQ(run.tool.Screen().CellAt(12, 8 + static_cast<int>(shown.size())).character, ' ');
            }
            EXPECT_EQ(ScreenText(run.tool.Screen(), 13, 8, 11), "New String:");
        }
        {
            GeneratorRun run("<Enter><Enter>");
            if (c.file) run.scratch.WriteFile("MODEM.CFG", *c.file);
            run.Run({"1 0 2 VORNRUN"});
            EXPECT_EQ(run.scratch.ReadFile(c.file ? "MODEM.CFG" : "modem.cfg"),
                      std::string(FullString) + "\r\nAT Z H0\r\n14400\r\nVORNHALDER v1.1 Generated INIT string.\r\n")
                << "APPLY writes a complete new file";
        }
    }
}

TEST(ModemCfgWrite, AFailedWriteLeavesTheOldFileWholeAndOffersTheChoiceAgain) {
    struct Case {
        const char* name;
        std::optional<FileOperation> failing;  // none: the file is marked read-only
    } cases[] = {
        {"creating the new file", FileOperation::Create}, {"writing it", FileOperation::Write},
        {"flushing it to disk", FileOperation::Sync},     {"putting it in place", FileOperation::Rename},
        {"a read-only MODEM.CFG", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorRun run("<Enter><Enter>");
        run.scratch.WriteFile("MODEM.CFG", OldCfg);
        if (c.failing) {
            run.tool.files.SetFaultHook([&](FileOperation operation, const std::string& path) {
                if (operation == *c.failing && path.find("MODEM.CFG") != std::string::npos) {
                    throw DosError(DosErrorCode::DiskFull);
                }
            });
        } else {
            fs::permissions(run.scratch.Path() / "MODEM.CFG", fs::perms::owner_read | fs::perms::group_read);
        }
        auto result = run.Run();
        EXPECT_TRUE(result.scriptRanOut) << "the choice loop runs again";
        EXPECT_EQ(run.scratch.ReadFile("MODEM.CFG"), OldCfg);
        EXPECT_EQ(Entries(run.scratch.Path()), std::set<std::string>{"MODEM.CFG"}) << "no temporary file is left";
        const auto& screen = run.tool.Screen();
        EXPECT_EQ(ScreenText(screen, 12, 8, 24), "No MODEM.CFG was found! ");
        EXPECT_EQ(ScreenText(screen, 16, 8, 20), "Writing MODEM.CFG...") << "the message stays";
        if (c.failing == FileOperation::Create) ExpectScreenMatchesGolden(screen, "modemgen/write-failed");
    }
}

TEST(ModemCfgWrite, APPLYAgainAfterAFailedWriteReplacesTheFile) {
    GeneratorRun run("<Enter><Enter><Enter>");
    run.scratch.WriteFile("MODEM.CFG", OldCfg);
    int creates = 0;
    run.tool.files.SetFaultHook([&](FileOperation operation, const std::string&) {
        if (operation == FileOperation::Create && ++creates == 1) throw DosError(DosErrorCode::DiskFull);
    });
    auto result = run.Run({"1 0 4 VORNRUN"});
    EXPECT_FALSE(result.scriptRanOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(creates, 2);
    EXPECT_EQ(run.scratch.ReadFile("MODEM.CFG"),
              std::string(FullString) + "\r\nAT Z H0\r\n57600\r\nVORNHALDER v1.1 Generated INIT string.\r\n");
}

TEST(ModemCfgWrite, ARefusedOrFailedProbeNeverTouchesTheFile) {
    for (const char* arguments : {"0 0 1 VORNRUN", "7 0 1 VORNRUN", "1 0 1 VORNRUN"}) {
        SCOPED_TRACE(arguments);
        GeneratorRun run("<Enter><ticks 60><Enter><Enter>");
        run.scratch.WriteFile("MODEM.CFG", OldCfg);
        run.modem.answer = [](const std::string&) { return FakeReply{}; };  // silent on port 1
        auto result = run.Run({arguments});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(ShowsSeverError(run.tool.Screen()));
        EXPECT_EQ(run.scratch.ReadFile("MODEM.CFG"), OldCfg);
        EXPECT_EQ(Entries(run.scratch.Path()), std::set<std::string>{"MODEM.CFG"});
    }
}

}  // namespace
}  // namespace vorn::testing
