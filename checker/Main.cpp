// vornchk: the set-up checker on the terminal, or on a key script.
#include "checker/Checker.h"
#include "frame/CommandLine.h"
#include "platform/terminal/ProgramMain.h"

int main(int argc, char** argv) {
    const std::string keyword(vorn::frame::LaunchKeyword());
    const vorn::platform::ProgramDescription program{
        "vornchk",
        "vornchk: rewrites the front-end's vornparm.dat and warns of an active EMM386 in\n"
        "CONFIG.SYS.\n"
        "Usage: vornchk " +
            keyword +
            "\n"
            "  The front-end vornhalder starts it so; without the launch keyword it refuses\n"
            "  to run.\n"
            "Settings:\n"
            "  VORN_DRIVE_ROOT  the directory that stands for the drive's root, where\n"
            "                   config.sys is looked for (default /, where Linux has none)\n"
            "Files: vornparm.dat in the current directory (read and rewritten), config.sys in\n"
            "VORN_DRIVE_ROOT (read).\n"};
    return vorn::platform::RunProgram(argc, argv, program, vorn::checker::RunChecker);
}
