// The whole of every program's main: --help and --version, then the terminal,
// or a key script when the environment names one.
#pragma once

#include "platform/ProgramEnd.h"

#include <string>
#include <string_view>

namespace vorn::platform {

// What a program says of itself when asked.
struct ProgramDescription {
    std::string_view name;  // the program's file name, "vornpwi"
    std::string usage;      // what it does, its command line, its own settings and files
};

// Exit code of the program that runs `entry` with the arguments behind the
// program name. "--help" or "--version" as the only argument prints the usage
// (with the settings every program shares) or the version to standard output and ends with 0, before the terminal is
// touched; every other command line goes to the tool. VORN_KEY_SCRIPT names a
// key script file: the tool then runs on the scripted machine and its last
// screen is written as a snapshot to the file VORN_SNAPSHOT names (standard
// output when unset); VORN_SCRIPT_CLOCK=real lets pauses take real time. A
// script that runs out while the tool waits for a key ends the run with exit
// code ScriptRanOutExitCode. VORN_LAST_SCREEN names the file for the report
// a parent reads (LastScreen.h); the terminal then keeps no last screen.
int RunProgram(int argc, char** argv, const ProgramDescription& program, const ToolEntry& entry);

inline constexpr int ScriptRanOutExitCode = 3;

}  // namespace vorn::platform
