#include "ImporterFixture.h"

#include "frame/CommandLine.h"
#include "importer/Importer.h"
#include "platform/Cp437.h"
#include "platform/ProgramEnd.h"

namespace vorn::testing {

namespace {

class WatchingTimer : public platform::Timer {
public:
    WatchingTimer(platform::Timer& inner, const platform::TextScreen& screen,
                  const std::function<void(const platform::TextScreen&)>& onPause)
        : inner(inner), screen(screen), onPause(onPause) {}
    std::uint64_t Ticks() override { return inner.Ticks(); }
    void Idle(std::uint64_t until) override {
        onPause(screen);
        inner.Idle(until);
    }

private:
    platform::Timer& inner;
    const platform::TextScreen& screen;
    const std::function<void(const platform::TextScreen&)>& onPause;
};

}  // namespace

std::string SubstitutionFile(const Pairs& pairs) {
    std::string file;
    for (const auto& [oldName, newName] : pairs) file += oldName + "," + newName + "\r\n";
    for (std::size_t k = pairs.size(); k < 286; ++k) file += "NEVERSEEN,X\r\n";
    return file;
}

std::string ReadSourceFile(const std::string& relative) { return ReadWholeFile(SourcePath(relative)); }

std::vector<std::string> LaunchArguments() { return {std::string(frame::LaunchKeyword())}; }

RunResult RunImporterWatchingPauses(ToolRun& run, const std::function<void(const platform::TextScreen&)>& onPause) {
    platform::Pc pc = run.machine.MakePc(LaunchArguments(), run.files, run.settings);
    WatchingTimer timer(pc.timer, pc.screen, onPause);
    platform::Pc watched{pc.screen, pc.keyboard, pc.mouse, timer, pc.beeper, pc.files, pc.settings, pc.arguments};
    RunResult result;
    try {
        result.exitCode = platform::RunTool(watched, importer::RunImporter);
    } catch (const platform::ScriptExhausted&) {
        result.scriptRanOut = true;
    }
    return result;
}

RunResult RunImporter(ToolRun& run) { return run.Run(importer::RunImporter, LaunchArguments()); }

LastWorkingScreen::LastWorkingScreen(ToolRun& run) : watched(run.machine.screen) { watched.SetObserver(this); }

LastWorkingScreen::~LastWorkingScreen() { watched.SetObserver(nullptr); }

void LastWorkingScreen::ScreenChanged() {
    if (RowText(watched, 5).find("VORNHALDER!") == std::string::npos) return;
    screen = watched;
    screen->SetObserver(nullptr);
}

namespace {

std::string Columns(const platform::TextScreen& screen, int row, int first, int last) {
    std::string text;
    for (int column = first; column <= last; ++column) {
        platform::AppendUtf8(text, platform::Cp437ToUnicode(screen.CellAt(row, column).character));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::string RowText(const platform::TextScreen& screen, int row) {
    return Columns(screen, row, 1, platform::ScreenColumns);
}

std::string PanelText(const platform::TextScreen& screen, int row) { return Columns(screen, row, 12, 67); }

}  // namespace vorn::testing
