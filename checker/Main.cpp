// vornchk: the set-up checker on the terminal, or on a key script.
#include "checker/Checker.h"
#include "platform/ProgramMain.h"

int main(int argc, char** argv) { return vorn::platform::RunProgram(argc, argv, vorn::checker::RunChecker); }
