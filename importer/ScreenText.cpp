#include "importer/ScreenText.h"

namespace vorn::importer {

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
