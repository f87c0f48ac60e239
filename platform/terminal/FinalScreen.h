// The last screen as plain text with colour sequences: what stays in the
// terminal once the program has handed it back, as DOS left its screen.
#pragma once

#include "platform/TextScreen.h"

#include <string>

namespace vorn::platform {

// Rows 1 to the last row that shows anything (a character or a background
// other than black) or holds the cursor, each as UTF-8 behind an erase of the
// line and ended by a line end. `colours` is how many the terminal has: 16
// gives SGR 30-37, 90-97 and 40-47, 100-107; 8 shows bright foregrounds bold;
// 0 gives the text alone. Colours are the nearest to the palette in effect.
std::string FinalScreenText(const TextScreen& screen, int colours);

}  // namespace vorn::platform
