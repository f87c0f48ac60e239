// The menu run in-process on a scripted machine, its tools played by a
// stand-in: `Children` is the ChildPrograms a test gives the menu.
#pragma once

#include "frontend/FrontEnd.h"
#include "support/ToolHarness.h"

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

}  // namespace vorn::testing
