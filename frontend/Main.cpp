// vornhalder: the menu on the terminal, or on a key script.
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndOptions.h"
#include "platform/terminal/ProgramMain.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto& options = vorn::frontend::FrontEndOptions();
    if (const auto* option = vorn::frontend::FindFrontEndOption(options, arguments)) {
        if (option->runWithArguments) return option->runWithArguments({arguments.begin() + 1, arguments.end()});
        return option->run(arguments.size() > 1 ? arguments[1] : std::string());
    }
    const vorn::platform::ProgramDescription program{"vornhalder", vorn::frontend::FrontEndUsage(options)};
    return vorn::platform::RunProgram(argc, argv, program, vorn::frontend::RunFrontEndProgram);
}
