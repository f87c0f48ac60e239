#include "importer/MessagePanel.h"

#include <string>

namespace vorn::importer {

int MessagePanel::NextRow() {
    ++row;
    if (row > PanelRows) {
        Clear();
        row = 1;
    }
    return PanelFirstRow - 1 + row;
}

void MessagePanel::Show(std::string_view text) {
    Settle();
    screen.MoveCursor(NextRow(), PanelColumn);
    screen.WriteText(text);
}

void MessagePanel::ShowNow(const RowFacts& facts) {
    char text[RowFacts::MaxLength];
    facts.tell(facts, text);
    for (int k = 0, from = 0; k < facts.parts; from = facts.partEnd[k++]) {
        screen.SetForeground(facts.colour[k]);
        // The first part blanks the panel, as Show does, in its own colour.
        if (k == 0) screen.MoveCursor(NextRow(), PanelColumn);
        const std::string_view part(text + from, facts.partEnd[k] - from);
        if (k == facts.parts - 1 && facts.endsLine) {
            screen.WriteLine(part);
        } else {
            screen.WriteText(part);
        }
    }
}

void MessagePanel::Clear() {
    Settle();
    row = 0;
    const std::string blanks(PanelWidth, ' ');
    for (int r = PanelFirstRow; r < PanelFirstRow + PanelRows; ++r) {
        screen.MoveCursor(r, PanelColumn);
        screen.WriteText(blanks);
    }
}

void MessagePanel::SettleNow() {
    // Where the last row would stand if the panel never blanked: it blanks
    // before rows 17, 33 and so on, each blanking a change for each of its rows.
    const std::uint64_t end = static_cast<std::uint64_t>(row) + heldRows;
    const std::uint64_t blankings = (end - 1) / PanelRows;
    const int last = static_cast<int>((end - 1) % PanelRows) + 1;
    // The held row that ends up on panel row `r`, counted from the last blanking or from the first held row.
    const auto rowOn = [&](int r) -> const RowFacts& {
        return held[(heldRows - static_cast<std::uint64_t>(last - r) - 1) % PanelRows];
    };
    const auto background = static_cast<std::uint8_t>(screen.Background());
    std::array<platform::Cell, PanelWidth> cells;
    int first = row + 1;
    if (blankings > 0) {
        // Only the last blanking can show: in the first colour of the row
        // after it, as showing that row blanks the panel.
        cells.fill({' ', static_cast<std::uint8_t>(rowOn(1).colour[0]), background});
        for (int r = 0; r < PanelRows; ++r) screen.PlaceCells(PanelFirstRow + r, PanelColumn, cells.data(), PanelWidth);
        first = 1;
    }
    for (int r = first; r <= last; ++r) {
        const RowFacts& facts = rowOn(r);
        char text[RowFacts::MaxLength];
        facts.tell(facts, text);
        for (int k = 0, from = 0; k < facts.parts; from = facts.partEnd[k++]) {
            for (int i = from; i < facts.partEnd[k]; ++i) {
                cells[i] = {static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(facts.colour[k]), background};
            }
        }
        screen.PlaceCells(PanelFirstRow - 1 + r, PanelColumn, cells.data(), static_cast<int>(facts.Length()));
    }
    // The panel ends on row 22, so a line end after it never scrolls.
    const RowFacts& shown = rowOn(last);
    if (shown.endsLine) {
        screen.MoveCursor(PanelFirstRow + last, 1);
    } else {
        screen.MoveCursor(PanelFirstRow - 1 + last, PanelColumn + static_cast<int>(shown.Length()));
    }
    row = last;
    const std::uint64_t changes = heldChanges + blankings * PanelRows;
    heldRows = 0;
    heldChanges = 0;
    screen.ChangedAtOnce(changes);
}

}  // namespace vorn::importer
