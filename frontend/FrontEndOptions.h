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
    std::string_view argument;  // the name of its one argument in the usage; empty for none
    std::string_view help;      // one line for the usage
    // Does the job with the argument (empty for none) and returns the exit code.
    std::function<int(const std::string& argument)> run;
};

const std::vector<FrontEndOption>& FrontEndOptions();

// The option of `options` that the whole command line (without the program
// name) asks for: its word alone, or its word and its one argument; nullptr
// otherwise, and the menu starts as before.
const FrontEndOption* FindFrontEndOption(const std::vector<FrontEndOption>& options,
                                         const std::vector<std::string>& arguments);

// What `vornhalder --help` prints before the settings every program shares,
// with a line for each of `options`.
std::string FrontEndUsage(const std::vector<FrontEndOption>& options);

}  // namespace vorn::frontend
