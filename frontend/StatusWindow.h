// The window that tells, once a tool has ended, how it went.
#pragma once

#include "frontend/ToolOutcome.h"
#include "platform/TextScreen.h"

#include <string>
#include <vector>

namespace vorn::frontend {

// The longest message the window shows, in lines of MessageWidth.
inline constexpr int MessageLines = 8;
inline constexpr int MessageWidth = 55;

// `text` broken between words into lines of at most `width` characters; a
// word longer than that is cut. More than `lines` lines end in "...".
std::vector<std::string> WrapText(const std::string& text, int width, int lines);

// Draws the window, titled with the tool's name, over what the screen shows:
// the tool's last message, what its exit code means, and that a key goes on.
void DrawStatusWindow(platform::TextScreen& screen, const ToolOutcome& outcome);

}  // namespace vorn::frontend
