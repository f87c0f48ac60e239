// Whether the terminal named by TERM can show the PC's screen at all.
#pragma once

#include <optional>
#include <string>

namespace vorn::platform {

// Why the terminal type named by TERM cannot be used, or nothing when it can:
// none named, one terminfo does not know, or one without cursor addressing,
// such as TERM=dumb, which would show only a blank screen.
std::optional<std::string> UnusableTerminalType();

}  // namespace vorn::platform
