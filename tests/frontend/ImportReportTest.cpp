// The report window after an import from the menu: shown for the file the
// importer replaced, paged, and gone again before the menu comes back.
#include "MenuHarness.h"
#include "frontend/FrontEnd.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace vorn;
using vorn::testing::ExpectScreenMatchesGolden;

// Stands in for VORNPWI: an import leaves the converted file and names it as replaced.
class ImportingChildren : public platform::ChildPrograms {
public:
    platform::ChildEnd Run(const std::string&, const std::vector<std::string>&,
                           const std::map<std::string, std::optional<std::string>>&) override {
        ++starts;
        platform::ChildEnd end{0, {}, {}};
        if (imports) {
            vorn::testing::PwadBuilder pwad;
            std::vector<vorn::testing::SidedefSpec> walls(vorn::testing::TwoRoomSidedefCount, {.middle = "STARTAN3"});
            walls[0].middle = "COMPUTE2";
            for (int n = 1; n <= 40; ++n) {
                char marker[8];
                std::snprintf(marker, sizeof marker, "MAP%02d", n);
                pwad.AddMap(marker, vorn::testing::TwoRoomMap({{.type = 1}}, walls, {}, {.floorHeight = 16}));
                walls[0].middle = "STARTAN3";
            }
            std::ofstream(replaced, std::ios::binary) << pwad.Build();
            // The log as VORNPWI writes it: renames, texture slots fixed, a thing it could not name.
            std::ofstream("vornimpt.log", std::ios::binary)
                << " Updating  E1M1 to MAP01...\r\n Updating  E1M8 to MAP02...\r\n"
                   " Comparing Textures 31 3= COMPUTE2...FIXED\r\n Checking Thing = UNKNOWN\r\n";
        }
        if (!replaced.empty()) end.replacedFiles = {(std::filesystem::current_path() / replaced).string()};
        return end;
    }
    int starts = 0;
    bool imports = true;
    std::string replaced = "CONV.WAD";
};

using MenuRun = vorn::testing::MenuRun<ImportingChildren>;

TEST(ImportReport, AfterAnImportTheConvertedFilesReportIsPaged) {
    // ESC first gives up the question for the player's IWAD.
    MenuRun first("<Enter><Esc>");
    EXPECT_TRUE(first.Go().scriptRanOut) << "the window waits for a key";
    ExpectScreenMatchesGolden(first.run.Screen(), "frontend/import-report-first-page");

    // Pages on and back, then ENTER on the last page brings the status window
    // and, after its key, the menu back.
    MenuRun paged("<Enter><Esc><PgDn><PgDn><PgDn><PgUp>");
    paged.Go();
    EXPECT_NE(paged.run.Row(22).find("Page 3 of 6"), std::string::npos) << paged.run.Row(22);
    MenuRun closed("<Enter><Esc><End><Enter><Enter><Esc>");
    auto result = closed.Go();
    EXPECT_FALSE(result.scriptRanOut) << "ESC reached the menu and quit";
    EXPECT_EQ(closed.children.starts, 1);
}

TEST(ImportReport, NoFileReplacedShowsNoReport) {
    // A refusal, an abort or a PWAD that needed nothing: the status window comes at once.
    MenuRun noImport("<Enter>");
    noImport.children.imports = false;
    noImport.children.replaced.clear();
    EXPECT_TRUE(noImport.Go().scriptRanOut) << "the status window waits for a key";
    EXPECT_NE(noImport.run.Row(10).find("VORNPWI"), std::string::npos) << noImport.run.Row(10);
}

TEST(ImportReport, AFileThatCannotBeReadIsSaidInTheWindow) {
    MenuRun run("<Enter><Esc>");
    run.children.imports = false;
    run.children.replaced = "NOPE.WAD";
    run.Go();
    EXPECT_NE(run.run.Row(4).find("vornimpt.log cannot be read: File not found"), std::string::npos) << run.run.Row(4);
    EXPECT_NE(run.run.Row(6).find("NOPE.WAD cannot be read as a WAD: File not found"), std::string::npos)
        << run.run.Row(6);
    EXPECT_NE(run.run.Row(22).find("Page 1 of 1"), std::string::npos);
}

TEST(ImportReport, TheWindowTellsWhatTheImportChangedAndShowsTheNameAsTheImporterDoes) {
    MenuRun run("<Enter><Esc>");
    run.children.replaced = "ni\xc3\xb1o.wad";  // UTF-8 on disk; the importer shows it as code page 437's 0xA4
    run.Go([](platform::Pc& pc) { pc.files.SetNameEncoding(platform::NameEncoding::Utf8); });
    std::string text;
    for (int row = 3; row < 22; ++row) text += run.run.Row(row) + "\n";
    for (const char* line :
         {"What the import changed (vornimpt.log lists each change):", "map markers renamed: 2",
          "(counted from vornimpt.log: no original was kept)", "wall texture slots renamed: 1",
          "wall textures: COMPUTE2 -> COMPTALL (1)", "things of no known type: 1",
          "Before the import, in DOOM:", "MAP02 (E1M8): In DOOM the death of the last Baron of Hell lowers the",
          "The converted file:", "Conversion report for ni\xc3\xb1o.wad (DOOM II maps)"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

}  // namespace
