#include "importer/ScreenText.h"

namespace vorn::importer {

void WriteAt(platform::TextScreen& screen, int row, int column, std::string_view text) {
    screen.MoveCursor(row, column);
    screen.WriteText(text);
}

void WriteChoiceLines(platform::TextScreen& screen, int column, std::span<const ChoiceLine> lines) {
    for (const ChoiceLine& line : lines) {
        screen.MoveCursor(line.row, column);
        screen.SetForeground(HeadingColour);
        screen.WriteText(line.number);
        screen.SetForeground(TextColour);
        screen.WriteText(line.text);
    }
}

}  // namespace vorn::importer
