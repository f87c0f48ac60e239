// vornpwi: the PWAD importer on the terminal, or on a key script.
#include "frame/CommandLine.h"
#include "importer/Importer.h"
#include "platform/terminal/ProgramMain.h"

int main(int argc, char** argv) {
    const std::string keyword(vorn::frame::LaunchKeyword());
    const vorn::platform::ProgramDescription program{
        "vornpwi",
        "vornpwi: turns a DOOM PWAD (an add-on level file) into one that DOOM II accepts.\n"
        "Usage: vornpwi " +
            keyword +
            "\n"
            "  The front-end vornhalder starts it so; without the launch keyword it refuses\n"
            "  to run. It asks for the PWAD's path and a method: 1 renames the maps and\n"
            "  replaces wall textures, 2 also converts the things chosen, 3 also turns MFLR\n"
            "  floors into GRASS1. A key skips the 2-second pause after each renamed map.\n"
            "Files, in the current directory: vornpwi.dat (texture pairs, read; else the\n"
            "installed copy), vornimpt.log (the log: renamed maps, replaced textures,\n"
            "unknown things), vornwork.wad (the work copy). The PWAD is replaced by the\n"
            "converted copy only when something changed.\n"};
    return vorn::platform::RunProgram(argc, argv, program, vorn::importer::RunImporter);
}
