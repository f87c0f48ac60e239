// The front-end's own command-line options, besides --help and --version
// which every program answers. Each is one row of the table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::frontend {

struct FrontEndOption {
    std::string_view word;      // "--something"
    std::string_view argument;  // the names of its arguments in the usage, blank between; empty for none
    std::string_view help;      // one line for the usage
    // Does the job with the argument (empty for none) and returns the exit code.
    std::function<int(const std::string& argument)> run;
    // In place of `run` for an option of several arguments: does the job with them.
    std::function<int(const std::vector<std::string>& arguments)> runWithArguments = nullptr;
};

const std::vector<FrontEndOption>& FrontEndOptions();

// The option of `options` that the whole command line (without the program
// name) asks for: its word followed by exactly as many arguments; nullptr
// otherwise, and the menu starts as before.
const FrontEndOption* FindFrontEndOption(const std::vector<FrontEndOption>& options,
                                         const std::vector<std::string>& arguments);

// What `vornhalder --help` prints before the settings every program shares,
// with a line for each of `options`.
std::string FrontEndUsage(const std::vector<FrontEndOption>& options);

}  // namespace vorn::frontend
