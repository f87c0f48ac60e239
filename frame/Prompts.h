// The shared prompts: the confirmation prompt and the numeric reply.
#pragma once

#include "platform/Pc.h"

#include <string_view>

namespace vorn::frame {

inline constexpr std::string_view ConfirmationPrompt = "Press [ENTER] to continue...";

// Writes the confirmation prompt in yellow (on the current background) at
// (row, column), then reads one line with echo behind it and ignores it.
void ShowConfirmationPrompt(platform::Pc& pc, int row, int column);

// The decimal number at the start of `text` (blanks before it skipped, an
// optional sign, digits with an optional point and an optional exponent), as a
// real number; 0 when the text does not begin with one.
double NumericValue(std::string_view text);

}  // namespace vorn::frame
