// The menu run in-process on a scripted machine, its tools played by a
// stand-in: `Children` is the ChildPrograms a test gives the menu.
#pragma once

#include "checker/Checker.h"
#include "frontend/FrontEnd.h"
#include "helpview/HelpPager.h"
#include "importer/Importer.h"
#include "platform/LastScreen.h"
#include "support/ToolHarness.h"

#include <filesystem>
#include <map>

#include <functional>
#include <string_view>
#include <utility>

namespace vorn::testing {

template <class Children>
struct MenuRun {
    // The run's current directory is a fresh scratch directory; `childArguments` make the stand-in.
    template <class... ChildArguments>
    explicit MenuRun(std::string_view script, ChildArguments&&... childArguments)
        : run(script), children(std::forward<ChildArguments>(childArguments)...) {}

    // Runs the menu until it quits or the script runs out; `before` sees the
    // PC first (a name encoding, say).
    RunResult Go(const std::function<void(platform::Pc&)>& before = {}) {
        return run.Run(
            [&](platform::Pc& pc) {
                if (before) before(pc);
                pc.children = &children;
                frontend::RunFrontEnd(pc, paths);
            },
            {});
    }

    ScratchDirectory scratch;
    ToolRun run;
    Children children;
    // The shipped data of the source tree, unless a test seeds its own.
    // No engine and no IWAD of this machine in what the windows say.
    frontend::FrontEndPaths paths{"/opt/vorn/bin", SourcePath("data").string(), "", std::vector<std::string>{}};
};

// Runs each child's entry routine on a scripted machine of its own, and hands
// back its last-screen report as the program would leave it.
class InProcessChildren : public platform::ChildPrograms {
public:
    explicit InProcessChildren(std::string childScript) : childScript(std::move(childScript)) {}

    platform::ChildEnd Run(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::optional<std::string>>& environment) override {
        static const std::map<std::string, platform::ToolEntry> entries = {
            {"vornpwi", importer::RunImporter}, {"vornchk", checker::RunChecker}, {"vornhlp", helpview::RunHelpViewer}};
        const std::string name = std::filesystem::path(program).filename();
        ToolRun run(childScript);
        // What the menu sets for its child, as the child's environment would hold it.
        for (const auto& [setting, value] : environment) {
            if (value) run.settings.Set(setting, *value);
        }
        const auto result = run.Run(entries.at(name), arguments);
        const int code = result.scriptRanOut ? 3 : result.exitCode;  // as a script run out ends a program
        const auto report = platform::ReadLastScreenReport(
            platform::LastScreenReport(run.Screen(), platform::ReportedFilesOf(run.files)));
        return {code, report.rows, report.files.replaced, report.files.kept, report.files.refused};
    }

private:
    std::string childScript;
};

}  // namespace vorn::testing
