// vornhalder: the menu on the terminal, or on a key script.
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndOptions.h"
#include "platform/terminal/ProgramMain.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto& options = vorn::frontend::FrontEndOptions();
    // Options and wrong command lines are answered before the terminal is touched.
    if (auto code = vorn::frontend::RunFrontEndCommandLine(options, arguments, std::cerr)) return *code;
    const vorn::platform::ProgramDescription program{"vornhalder", vorn::frontend::FrontEndUsage(options)};
    return vorn::platform::RunProgram(argc, argv, program, vorn::frontend::RunFrontEndProgram);
}
