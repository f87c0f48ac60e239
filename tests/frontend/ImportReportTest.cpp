// The report window after an import from the menu: shown for the file the
// importer replaced, paged, and gone again before the menu comes back.
#include "frontend/FrontEnd.h"
#include "tools/pwad/PwadBuilder.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace vorn;
using vorn::testing::ExpectScreenMatchesGolden;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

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
            std::ofstream("CONV.WAD", std::ios::binary) << pwad.Build();
        }
        if (!replaced.empty()) end.replacedFiles = {(std::filesystem::current_path() / replaced).string()};
        return end;
    }
    int starts = 0;
    bool imports = true;
    std::string replaced = "CONV.WAD";
};

struct MenuRun {
    explicit MenuRun(std::string_view script) : run(script) {}
    vorn::testing::RunResult Go() {
        frontend::FrontEndPaths paths{"/opt/vorn/bin", vorn::testing::SourcePath("data").string()};
        return run.Run([&](platform::Pc& pc) {
            pc.children = &children;
            frontend::RunFrontEnd(pc, paths);
        }, {});
    }
    ScratchDirectory scratch;
    ToolRun run;
    ImportingChildren children;
};

TEST(ImportReport, AfterAnImportTheConvertedFilesReportIsPaged) {
    MenuRun first("<Enter>");
    EXPECT_TRUE(first.Go().scriptRanOut) << "the window waits for a key";
    ExpectScreenMatchesGolden(first.run.Screen(), "frontend/import-report-first-page");

    // Pages on and back, then ENTER on the last page brings the status window
    // and, after its key, the menu back.
    MenuRun paged("<Enter><PgDn><PgDn><PgDn><PgUp>");
    paged.Go();
    EXPECT_NE(paged.run.Row(22).find("Page 3 of 4"), std::string::npos) << paged.run.Row(22);
    MenuRun closed("<Enter><End><Enter><Enter><Esc>");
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
    MenuRun run("<Enter>");
    run.children.imports = false;
    run.children.replaced = "NOPE.WAD";
    run.Go();
    EXPECT_NE(run.run.Row(3).find("NOPE.WAD cannot be read as a WAD: File not found"), std::string::npos)
        << run.run.Row(3);
    EXPECT_NE(run.run.Row(22).find("Page 1 of 1"), std::string::npos);
}

}  // namespace
