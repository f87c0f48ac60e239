// Whether the terminal named by TERM can show the PC's screen at all.
#pragma once

#include <optional>
#include <string>

namespace vorn::platform {

// Why the terminal type cannot be used, or nothing when it can (or when it is
// unknown, which the terminal's start-up reports itself). A terminal without
// cursor addressing, such as TERM=dumb, would show only a blank screen.
std::optional<std::string> UnusableTerminalType();

}  // namespace vorn::platform
