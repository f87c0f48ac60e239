// A zip typed at the importer's prompt from the menu: the importer refuses it,
// the menu takes its WADs out beside it and imports each, with the real
// importer run in-process as its child.
#include "MenuHarness.h"
#include "importer/Importer.h"
#include "platform/LastScreen.h"
#include "support/ToolHarness.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace {

using namespace vorn;
namespace fs = std::filesystem;

// The importer's runs, each with the next key script of a list.
class ImporterRuns : public platform::ChildPrograms {
public:
    explicit ImporterRuns(std::deque<std::string> scripts) : scripts(std::move(scripts)) {}

    platform::ChildEnd Run(const std::string&, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>& environment) override {
        vorn::testing::ToolRun run(scripts.empty() ? std::string() : scripts.front());
        if (!scripts.empty()) scripts.pop_front();
        for (const auto& [setting, value] : environment) {
            if (value) run.settings.Set(setting, *value);
        }
        const auto result = run.Run(importer::RunImporter, arguments);
        ++runs;
        const auto report = platform::ReadLastScreenReport(
            platform::LastScreenReport(run.Screen(), platform::ReportedFilesOf(run.files)));
        return {result.scriptRanOut ? 3 : result.exitCode, report.rows, report.files.replaced, report.files.kept,
                report.files.refused};
    }
    std::deque<std::string> scripts;
    int runs = 0;
};

// dl.zip in the current directory: the sample as MAPS/E1.WAD, and E1.TXT.
void WriteZip(const std::string& sample) {
    vorn::testing::WriteWholeFile("e1.wad", sample);
    const std::string command =
        "python3 -c \"import zipfile; z = zipfile.ZipFile('dl.zip', 'w'); "
        "z.write('e1.wad', 'MAPS/E1.WAD'); z.writestr('E1.TXT', 'A level.'); z.close()\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    fs::remove("e1.wad");
}

TEST(ArchiveOffer, AZipFromTheMenuIsTakenApartAndItsWadImported) {
    const std::string sample = vorn::testing::Sample().Build();
    {
        // Stopped at what came out: the window the player reads the WAD's name in.
        vorn::testing::MenuRun<ImporterRuns> menu("<Enter> y", std::deque<std::string>{"dl.zip<Enter>1<Enter>"});
        WriteZip(sample);
        EXPECT_TRUE(menu.Go().scriptRanOut);
        vorn::testing::ExpectScreenMatchesGolden(menu.run.Screen(), "frontend/archive-taken-out");
    }
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Y" : "N");
        // The refusal's window, Y or N, the list of what came out, the WAD's report, its window.
        vorn::testing::MenuRun<ImporterRuns> menu(
            yes ? "<Enter> y<Enter><Esc><Esc>" : "<Enter> n",
            std::deque<std::string>{"dl.zip<Enter>1<Enter>", "E1.WAD<Enter>1<Enter>"});
        WriteZip(sample);
        const std::string zip = vorn::testing::ReadWholeFile("dl.zip");
        EXPECT_TRUE(menu.Go().scriptRanOut);
        EXPECT_EQ(vorn::testing::ReadWholeFile("dl.zip"), zip);
        if (!yes) {
            EXPECT_EQ(menu.children.runs, 1);
            EXPECT_FALSE(fs::exists("E1.WAD"));
            continue;
        }
        EXPECT_EQ(menu.children.runs, 2);
        EXPECT_EQ(vorn::testing::ReadWholeFile("E1.TXT"), "A level.");
        EXPECT_EQ(vorn::testing::ReadWholeFile("E1.original.WAD"), sample);
        EXPECT_NE(vorn::testing::ReadWholeFile("E1.WAD"), sample);
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += menu.run.Row(row);
        EXPECT_NE(screen.find("Conversion complete! DOOM Away!"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Your original is kept as E1.original.WAD."), std::string::npos) << screen;
    }
}

}  // namespace
