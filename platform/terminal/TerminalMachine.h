// The real machine: the tool runs on the terminal through ncurses, and the
// terminal is handed back in order on every ending.
#pragma once

#include "platform/FileSystem.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// Runs `entry` with a Pc whose screen is shown on the terminal and whose keys
// and mouse come from it; returns the tool's exit code. The terminal is
// restored and the last screen stays visible after a normal end, the fatal
// report, Ctrl-C, SIGTERM and SIGHUP alike; without `printLastScreen` the
// terminal is restored with nothing printed. `typedAhead` holds the bytes of
// keys typed before the run, read ahead of the terminal's own.
int RunOnTerminal(std::vector<std::string> arguments, FileSystem& files, const Settings& settings,
                  const ToolEntry& entry, bool printLastScreen = true, std::string_view typedAhead = {});

}  // namespace vorn::platform
