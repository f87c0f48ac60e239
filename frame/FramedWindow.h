// The titled single-line box that VORNPWI, VORNGEN and VORNCHK draw.
#pragma once

#include "platform/TextScreen.h"

#include <string_view>

namespace vorn::frame {

// Draws rows top..bottom and columns left..right-1 (right - left characters
// wide) in foreground on background, the title set into the top edge behind
// the corner and cut at the box's last column. Leaves those colours in effect
// and the cursor at column 1 of the row below the box. Checks nothing: the
// caller keeps 1 <= top < bottom <= 23, left >= 1, right <= 80, right - left >= 2.
void DrawFramedWindow(platform::TextScreen& screen, int top, int left, int bottom, int right, std::string_view title,
                      platform::PcColour foreground, platform::PcColour background);

}  // namespace vorn::frame
