// How a tool ends: it unwinds to its entry routine, which returns the code.
#pragma once

#include "platform/Pc.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace vorn::platform {

// Thrown to end the program with an exit code (a refusal, a quit).
struct ProgramEnd {
    int exitCode = 0;
};

[[noreturn]] inline void EndProgram(int exitCode = 0) { throw ProgramEnd{exitCode}; }

// Thrown by a scripted keyboard whose script has run out while the tool waits
// for a key. Only test runs see it; it is never caught by tool code.
struct ScriptExhausted {};

// Thrown where a tool finds it cannot go on: the run ends with the fatal
// report of `what()`, as for any failure nothing caught.
class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using ToolEntry = std::function<void(Pc&)>;

// Runs a tool's main routine and returns its exit code: 0 on every ordinary
// end, the ProgramEnd's code, or 1 after the fatal error report that any other
// failure leads to (a DosError, a FatalError, or a fault of ours, which still
// ends with the report so that the terminal comes back in order). Before the
// report, the files the run noted as unfinished are removed.
// ScriptExhausted passes through.
int RunTool(Pc& pc, const ToolEntry& entry);

}  // namespace vorn::platform
