// The screen as text: 25 rows of characters as UTF-8, 25 rows of 80
// foreground hex digits, 25 rows of background digits, the cursor as
// "cursor ROW COLUMN", then "palette N V" for each register that differs from
// the EGA default. Every line ends in a line feed.
#pragma once

#include "platform/TextScreen.h"

#include <string>

namespace vorn::platform {

std::string ScreenSnapshot(const TextScreen& screen);

}  // namespace vorn::platform
