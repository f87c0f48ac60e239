// The front-end's own command line. Its options are rows of one table, each
// with the names of its arguments; --help and --version, which every program
// answers, are known here too so that they are checked by the same rules.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::frontend {

struct FrontEndOption {
    std::string_view word;                    // "--something"
    std::vector<std::string_view> arguments;  // the names of its arguments in the usage, in order
    std::string_view help;                    // for the usage; lines broken with "\n"
    // Does the job with exactly as many arguments as named and returns the exit code.
    std::function<int(const std::vector<std::string>& arguments)> run;
    // Takes every word behind it, options of its own among them, and checks
    // them itself; `arguments` then holds one text for the usage.
    bool takesTheRest = false;
};

const std::vector<FrontEndOption>& FrontEndOptions();

// What the command line (without the program name) asks for.
struct FrontEndCommand {
    enum class Kind { Menu, Option, Wrong } kind = Kind::Menu;
    const FrontEndOption* option = nullptr;  // Kind::Option
    std::vector<std::string> arguments;      // Kind::Option: the option's arguments
    std::string reason;                      // Kind::Wrong: one line, without the program name
};

// GNU style: a long option may be shortened while it stays unambiguous, and
// takes its first argument also as --word=VALUE; one option per command line,
// with exactly its arguments. No words at all, or --help or --version alone,
// is Kind::Menu: the program's main answers those two.
FrontEndCommand ParseFrontEndCommandLine(const std::vector<FrontEndOption>& options,
                                         const std::vector<std::string>& arguments);

// Runs what the command line asks for when it is one of `options` or wrong
// (the reason and a usage hint on `errors`, exit 2); nullopt for the menu.
std::optional<int> RunFrontEndCommandLine(const std::vector<FrontEndOption>& options,
                                          const std::vector<std::string>& arguments, std::ostream& errors);

// What `vornhalder --help` prints before the settings every program shares,
// with a line for each of `options`.
std::string FrontEndUsage(const std::vector<FrontEndOption>& options);

}  // namespace vorn::frontend
