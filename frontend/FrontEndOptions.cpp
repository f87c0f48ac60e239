// The table of the front-end's own options, and the usage built from it.
#include "frontend/FrontEndOptions.h"

#include "frontend/DataSeeding.h"
#include "frontend/merge/TextureMerge.h"
#include "frontend/report/ReportCommand.h"
#include "platform/ChildPrograms.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace vorn::frontend {

const std::vector<FrontEndOption>& FrontEndOptions() {
    static const std::vector<FrontEndOption> options = {
        {report::ReportOption, "PWAD",
         "prints what DOOM II will make of PWAD: the slot of each map, wall textures DOOM II lacks,\n"
         "           unreachable maps, boss deaths and secret exits; exit 0 when every map loads, 1 when\n"
         "           something stops the engine, 2 when PWAD is no WAD",
         [](const std::string& pwad) {
             // Printed to standard output, before and without the text screen.
             const char* setting = std::getenv("VORN_DATA_DIR");
             return report::RunReportCommand(
                 {pwad}, FindDataDirectory(platform::OwnProgramDirectory(), setting ? setting : ""), std::cout,
                 std::cerr);
         }},
        {merge::MergeOption, "IWAD PWAD",
         "merges the textures of IWAD, a DOOM II IWAD, into the texture lumps of PWAD, so that DOOM II\n"
         "           starts with them; exit 0 when the engine then finds every texture it looks up, 1 when\n"
         "           it still stops (listed), 2 for a file that is no IWAD or cannot be read or written",
         nullptr,
         [](const std::vector<std::string>& files) { return merge::RunMergeCommand(files, std::cout, std::cerr); }},
    };
    return options;
}

const FrontEndOption* FindFrontEndOption(const std::vector<FrontEndOption>& options,
                                         const std::vector<std::string>& arguments) {
    if (arguments.empty()) return nullptr;
    for (const auto& option : options) {
        if (arguments[0] != option.word) continue;
        const std::size_t names =
            option.argument.empty() ? 0 : 1 + static_cast<std::size_t>(std::ranges::count(option.argument, ' '));
        if (arguments.size() == 1 + names) return &option;
    }
    return nullptr;
}

std::string FrontEndUsage(const std::vector<FrontEndOption>& options) {
    std::string usage =
        "vornhalder: a menu that runs the VORNHALDER tools for DOOM and DOOM II in the current\n"
        "directory: import a PWAD (vornpwi), generate a modem string (vorngen), check the set-up\n"
        "(vornchk), read the help (vornhlp). Up, Down or a click choose; Enter or a click on the\n"
        "chosen entry runs it; Left, Right or a click on < > change the modem port and rate; F1\n"
        "shows help; Esc quits. When a tool ends, a window says how it went until a key is pressed.\n"
        "Usage: vornhalder\n";
    for (const auto& option : options) {
        std::string form = "       vornhalder " + std::string(option.word);
        if (!option.argument.empty()) form += " " + std::string(option.argument);
        usage += form + "\n           " + std::string(option.help) + "\n";
    }
    usage +=
        "       vornhalder --help | --version\n"
        "Settings:\n"
        "  VORN_DATA_DIR          where vornpwi.dat and vornhald.hlp are copied from when the\n"
        "                         current directory lacks them (default ../share/vornhalder beside\n"
        "                         the program)\n"
        "  VORN_CHILD_KEY_SCRIPT  in a scripted run, the tools' key script\n"
        "  VORN_CHILD_SNAPSHOT    in a scripted run, where the tools write their last screen\n"
        "  VORN_COM1 ... VORN_COM4, VORN_DRIVE_ROOT  passed on to vorngen and vornchk\n"
        "Files, in the current directory: vornparm.dat (the modem port and rate are kept there),\n"
        "vornpwi.dat and vornhald.hlp (copied in when missing, never overwritten).\n";
    return usage;
}

}  // namespace vorn::frontend
