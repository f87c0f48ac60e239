// Text placed at a row and column, as every dialogue screen writes it.
#pragma once

#include "platform/TextScreen.h"

#include <string_view>

namespace vorn::frame {

// `text` at (row, column) in the current colours; the cursor stays behind it.
void WriteAt(platform::TextScreen& screen, int row, int column, std::string_view text);

}  // namespace vorn::frame
