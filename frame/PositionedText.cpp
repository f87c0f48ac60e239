#include "frame/PositionedText.h"

namespace vorn::frame {

void WriteAt(platform::TextScreen& screen, int row, int column, std::string_view text) {
    screen.MoveCursor(row, column);
    screen.WriteText(text);
}

}  // namespace vorn::frame
