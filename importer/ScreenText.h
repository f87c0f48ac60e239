// What the importer's dialogue screens share: numbered choices in their colours.
#pragma once

#include "importer/Colours.h"
#include "platform/TextScreen.h"

#include <span>
#include <string_view>

namespace vorn::importer {

struct ChoiceLine {
    int row;
    std::string_view number;  // empty on a line that goes on from the one above
    std::string_view text;
};

// Each line from `column` on: its number in yellow, then its text in light
// grey, on the current background.
void WriteChoiceLines(platform::TextScreen& screen, int column, std::span<const ChoiceLine> lines);

}  // namespace vorn::importer
