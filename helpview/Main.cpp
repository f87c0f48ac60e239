// vornhlp: the help viewer on the terminal, or on a key script.
#include "helpview/HelpPager.h"
#include "platform/terminal/ProgramMain.h"

int main(int argc, char** argv) {
    const vorn::platform::ProgramDescription program{
        "vornhlp",
        "vornhlp: shows the suite's help file and scrolls it with the cursor keys; Esc\n"
        "ends it.\n"
        "Usage: vornhlp [LINE]\n"
        "  Opens at help line LINE and marks it; without one, at the first line.\n"
        "Files: vornhald.hlp in the current directory, else the installed copy (read).\n"};
    return vorn::platform::RunProgram(argc, argv, program, vorn::helpview::RunHelpViewer);
}
