#include "frontend/ToolCommands.h"

#include "frame/CommandLine.h"

#include <algorithm>

namespace vorn::frontend {

namespace {

std::string Keyword() { return std::string(frame::LaunchKeyword()); }

std::string Digit(int value) { return std::string(1, static_cast<char>('0' + std::clamp(value, 0, 9))); }

}  // namespace

int StandardInterrupt(int port) { return (port == 2 || port == 4) ? 3 : 4; }

ToolCommand ImportCommand() { return {"vornpwi", {Keyword()}}; }

ToolCommand GenerateCommand(int port, int rate) {
    return {"vorngen", {Digit(port), Digit(StandardInterrupt(port)), Digit(rate), Keyword()}};
}

ToolCommand CheckCommand() { return {"vornchk", {Keyword()}}; }

ToolCommand HelpCommand(int line) { return {"vornhlp", {std::to_string(std::max(line, 0))}}; }

}  // namespace vorn::frontend
