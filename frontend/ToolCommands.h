// The command lines the front-end gives each tool.
#pragma once

#include <string>
#include <vector>

namespace vorn::frontend {

// COM1 to COM4; the interrupt line is the port's standard one.
inline constexpr int PortCount = 4;

int StandardInterrupt(int port);

struct ToolCommand {
    std::string program;  // the program's file name beside the front-end
    std::vector<std::string> arguments;
};

ToolCommand ImportCommand();
// The port, interrupt and rate digits stand at positions 1, 3 and 5, the keyword behind them.
ToolCommand GenerateCommand(int port, int rate);
ToolCommand CheckCommand();
ToolCommand HelpCommand(int line);

}  // namespace vorn::frontend
