// The command line as DOS hands it over, and the launch guard that refuses a
// start without the front-end's keyword.
#pragma once

#include "platform/Pc.h"
#include "platform/ProgramEnd.h"

#include <string>
#include <string_view>

namespace vorn::frame {

// The longest command tail DOS passes.
inline constexpr std::size_t CommandTailLength = 127;

inline constexpr std::string_view RefusalMessage = "This program requires the VORNHALDER environment to run.";

// The build's launch keyword, seven capital letters.
std::string_view LaunchKeyword();

// Leading blanks dropped, cut at the first CR or NUL, a-z upper-cased.
std::string NormaliseCommandLine(std::string_view tail);

// The normalised command line: the program's arguments joined by single
// blanks, as a DOS command tail of at most 127 characters.
std::string GetCommandLine(const platform::Pc& pc);

// How a tool shows the refusal: each has its own.
struct RefusalLayout {
    bool clearsScreen = false;  // before anything else
    bool blankLineAfter = false;
};

// Returns when the launch keyword occurs anywhere in `commandLine`; otherwise
// beeps, shows the refusal at the cursor in the current colours, laid out as
// `layout` says, and ends the program with exit code 0.
void CheckLaunchKeyword(platform::Pc& pc, std::string_view commandLine, RefusalLayout layout);

// The one-character number at `position` (from 1): a digit's value, 0 for any
// other character or a position past the end.
int CommandLineDigit(std::string_view commandLine, int position);

}  // namespace vorn::frame
