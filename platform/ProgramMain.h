// The whole of every program's main: the terminal, or a key script when the
// environment names one.
#pragma once

#include "platform/ProgramEnd.h"

namespace vorn::platform {

// Exit code of the program that runs `entry` with the arguments behind the
// program name. VORN_KEY_SCRIPT names a key script file: the tool then runs on
// the scripted machine and its last screen is written as a snapshot to the file
// VORN_SNAPSHOT names (standard output when unset); VORN_SCRIPT_CLOCK=real lets
// pauses take real time. A script that runs out while the tool waits for a key
// ends the run with exit code ScriptRanOutExitCode.
int RunProgram(int argc, char** argv, const ToolEntry& entry);

inline constexpr int ScriptRanOutExitCode = 3;

}  // namespace vorn::platform
