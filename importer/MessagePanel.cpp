#include "importer/MessagePanel.h"

#include <algorithm>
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

void MessagePanel::ShowNow(const Shown& shown) {
    for (const RowFacts& facts : shown.run->rows) ShowNow({&facts, &shown});
}

void MessagePanel::ShowNow(const Told& row) {
    const RowFacts& facts = *row.facts;
    char text[RowFacts::MaxLength];
    row.Tell(text);
    for (int k = 0, from = 0; k < facts.parts; from = row.End(k++)) {
        screen.SetForeground(facts.colour[k]);
        // The first part blanks the panel, as Show does, in its own colour.
        if (k == 0) screen.MoveCursor(NextRow(), PanelColumn);
        const std::string_view part(text + from, static_cast<std::size_t>(row.End(k) - from));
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
    // The panel rows drawn, first to last: those after the last blanking, or after the row shown before.
    const int first = blankings > 0 ? 1 : row + 1;
    // Their rows, gathered from the last shown back.
    std::array<Told, PanelRows> drawn;
    int wanted = last - first + 1;
    for (std::uint64_t n = 1; wanted > 0; ++n) {
        const Shown& shown = held[(heldShown - n) % HeldRecords];
        const auto rows = shown.run->rows;
        for (std::size_t i = rows.size(); i-- > 0 && wanted > 0;) drawn[--wanted] = {&rows[i], &shown};
    }
    const auto rowOn = [&](int r) -> const Told& { return drawn[r - first]; };
    const auto background = static_cast<std::uint8_t>(screen.Background());
    // Each row once: its text, and where the panel was blanked, the blanks
    // after it. Only the last blanking can show: in the first colour of the
    // row after it, as showing that row blanks the panel.
    const platform::Cell blank =
        blankings > 0 ? platform::Cell{' ', static_cast<std::uint8_t>(rowOn(1).facts->colour[0]), background}
                      : platform::Cell{};
    std::array<platform::Cell, PanelWidth> cells;
    for (int r = first; r <= last; ++r) {
        const Told& told = rowOn(r);
        char text[RowFacts::MaxLength];
        told.Tell(text);
        int from = 0;
        for (int k = 0; k < told.facts->parts; from = told.End(k++)) {
            for (int i = from; i < told.End(k); ++i) {
                cells[i] = {static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(told.facts->colour[k]),
                            background};
            }
        }
        if (blankings > 0) std::fill(cells.begin() + from, cells.end(), blank);
        screen.PlaceCells(PanelFirstRow - 1 + r, PanelColumn, cells.data(), blankings > 0 ? PanelWidth : from);
    }
    if (blankings > 0) {
        cells.fill(blank);
        for (int r = last + 1; r <= PanelRows; ++r)
            screen.PlaceCells(PanelFirstRow - 1 + r, PanelColumn, cells.data(), PanelWidth);
    }
    // The panel ends on row 22, so a line end after it never scrolls.
    const Told& shown = rowOn(last);
    if (shown.facts->endsLine) {
        screen.MoveCursor(PanelFirstRow + last, 1);
    } else {
        screen.MoveCursor(PanelFirstRow - 1 + last, PanelColumn + shown.End(shown.facts->parts - 1));
    }
    row = last;
    const std::uint64_t changes = heldChanges + blankings * PanelRows;
    heldRows = 0;
    heldChanges = 0;
    heldShown = 0;
    screen.ChangedAtOnce(changes);
}

}  // namespace vorn::importer
