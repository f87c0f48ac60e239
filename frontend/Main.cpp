#include "frontend/DataSeeding.h"
#include "frontend/FrontEnd.h"
#include "frontend/report/ReportCommand.h"
#include "platform/ProgramMain.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    // The report prints to standard output: it runs before, and without, the text screen.
    if (argc >= 2 && std::string_view(argv[1]) == vorn::report::ReportOption) {
        const char* setting = std::getenv("VORN_DATA_DIR");
        return vorn::report::RunReportCommand(
            {argv + 2, argv + argc},
            vorn::frontend::FindDataDirectory(vorn::platform::OwnProgramDirectory(), setting ? setting : ""), std::cout,
            std::cerr);
    }
    return vorn::platform::RunProgram(argc, argv, vorn::frontend::RunFrontEndProgram);
}
