// DOS line input: keys echoed at the cursor in the current colours until Enter.
#pragma once

#include "platform/Pc.h"

#include <optional>
#include <string>

namespace vorn::platform {

inline constexpr std::size_t MaxLineLength = 255;

// Reads one line: printable keys are echoed and kept, Backspace takes back the
// last one (and blanks it on the screen), extended keys and other control keys
// are ignored, Enter ends the line and moves the cursor to the next row. The
// line holds at most MaxLineLength characters; further keys are ignored.
std::string ReadLineWithEcho(Pc& pc);

// The same for a window's prompt, of at most `maxLength` characters, the
// cursor left behind the line: Esc gives up (none).
std::optional<std::string> ReadLineOrEscape(Pc& pc, std::size_t maxLength);

}  // namespace vorn::platform
