// What the importer's dialogue screens share: their colours, positioned
// text, and numbered choices.
#pragma once

#include "platform/TextScreen.h"

#include <span>
#include <string_view>

namespace vorn::importer {

inline constexpr int WindowColour = 1;    // the background of every window
inline constexpr int HeadingColour = 14;  // headings, choice numbers and prompts
inline constexpr int TextColour = 7;

// `text` at (row, column) in the current colours; the cursor stays behind it.
void WriteAt(platform::TextScreen& screen, int row, int column, std::string_view text);

struct ChoiceLine {
    int row;
    std::string_view number;  // empty on a line that goes on from the one above
    std::string_view text;
};

// Each line from `column` on: its number in yellow, then its text in light
// grey, on the current background.
void WriteChoiceLines(platform::TextScreen& screen, int column, std::span<const ChoiceLine> lines);

}  // namespace vorn::importer
