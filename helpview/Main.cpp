// vornhlp: the help viewer on the terminal, or on a key script.
#include "helpview/HelpPager.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) { return vorn::platform::RunProgram(argc, argv, vorn::helpview::RunHelpViewer); }
