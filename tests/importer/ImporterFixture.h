// What the importer's tests share: a vornpwi.dat made to measure, whole runs of
// the importer in a scratch directory, and a look at the screen during a pause.
#pragma once

#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::testing {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A vornpwi.dat holding `pairs` as its first entries, then entries that can
// never match (an old name of nine letters), 286 in all; lines end in CR LF.
std::string SubstitutionFile(const Pairs& pairs);

// A file of the source tree, by its path relative to the top, as bytes.
std::string ReadSourceFile(const std::string& relative);

// The launch keyword as the front-end passes it.
std::vector<std::string> LaunchArguments();

// Runs the importer like ToolRun::Run, calling `onPause` each time it waits in a
// timed pause, with the screen as it stands then.
RunResult RunImporterWatchingPauses(ToolRun& run, const std::function<void(const platform::TextScreen&)>& onPause);

RunResult RunImporter(ToolRun& run);

// Keeps a copy of the last screen that showed the working window, as it stood
// before the program cleared it at its end.
class LastWorkingScreen : public platform::ScreenObserver {
public:
    explicit LastWorkingScreen(ToolRun& run);
    ~LastWorkingScreen() override;
    void ScreenChanged() override;
    std::optional<platform::TextScreen> screen;

private:
    platform::TextScreen& watched;
};

// The screen rows' text as UTF-8, without trailing blanks.
std::string RowText(const platform::TextScreen& screen, int row);
// The message panel's part of a row, columns 12 to 67, without trailing blanks.
std::string PanelText(const platform::TextScreen& screen, int row);

// The usual fixture: a scratch directory holding vornpwi.dat.
class ImporterTest : public ::testing::Test {
protected:
    explicit ImporterTest(const Pairs& pairs = {}) { directory.WriteFile("vornpwi.dat", SubstitutionFile(pairs)); }
    ScratchDirectory directory;
};

}  // namespace vorn::testing
