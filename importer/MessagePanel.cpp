#include "importer/MessagePanel.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vorn::importer {

namespace {

constexpr int PanelLastColumn = PanelColumn + PanelWidth - 1;

}  // namespace

MessagePanel::MessagePanel(platform::TextScreen& screen) : screen(screen), holding(screen.Hold(this)) {}

MessagePanel::~MessagePanel() {
    if (holding) screen.Hold(nullptr);
}

bool MessagePanel::Holds(int onRow, int column, std::size_t length) const {
    if (!holding || onRow < PanelFirstRow || onRow >= PanelFirstRow + PanelRows || column < PanelColumn ||
        length > static_cast<std::size_t>(PanelLastColumn - column + 1)) {
        return false;
    }
    const int r = onRow - PanelFirstRow;
    return column - PanelColumn == rowLength[r] && rowColourRuns[r] < MaxColourRuns;
}

void MessagePanel::Put(std::string_view text) {
    const int r = cursorRow - PanelFirstRow;
    const auto from = static_cast<std::uint8_t>(rowLength[r]);
    if (!text.empty()) std::memcpy(rowText[r].data() + from, text.data(), text.size());
    const auto fg = static_cast<std::uint8_t>(screen.Foreground());
    const auto bg = static_cast<std::uint8_t>(screen.Background());
    int& runs = rowColourRuns[r];
    if (runs == 0 || rowColours[r][runs - 1].foreground != fg || rowColours[r][runs - 1].background != bg) {
        rowColours[r][runs++] = {from, fg, bg};
    }
    rowLength[r] += static_cast<int>(text.size());
    cursorColumn += static_cast<int>(text.size());
}

void MessagePanel::Clear() {
    row = 0;
    if (!holding) {
        const std::string blanks(PanelWidth, ' ');
        for (int r = PanelFirstRow; r < PanelFirstRow + PanelRows; ++r) {
            screen.MoveCursor(r, PanelColumn);
            screen.WriteText(blanks);
        }
        return;
    }
    // Row by row, a change each, as the rows were blanked one by one: a look
    // between two of them sees the panel half blanked. A blanked row's held
    // text lies inside the blanks and is forgotten.
    const platform::Cell blank{' ', static_cast<std::uint8_t>(screen.Foreground()),
                               static_cast<std::uint8_t>(screen.Background())};
    for (int r = 0; r < PanelRows; ++r) {
        blankedRows[r] = true;
        rowBlank[r] = blank;
        rowLength[r] = 0;
        rowColourRuns[r] = 0;
        cursorHeld = true;
        cursorRow = PanelFirstRow + r;
        cursorColumn = PanelLastColumn + 1;
        screen.HeldChanged();
    }
}

void MessagePanel::Show(std::string_view text) {
    ++row;
    if (row > PanelRows) {
        Clear();
        row = 1;
    }
    const int onRow = PanelFirstRow - 1 + row;
    if (text.empty() || !Holds(onRow, PanelColumn, text.size())) {
        screen.MoveCursor(onRow, PanelColumn);
        screen.WriteText(text);
        return;
    }
    cursorHeld = true;
    cursorRow = onRow;
    cursorColumn = PanelColumn;
    Put(text);
    screen.HeldChanged();
}

void MessagePanel::Append(std::string_view text) {
    if (text.empty() || !cursorHeld || !Holds(cursorRow, cursorColumn, text.size())) {
        screen.WriteText(text);
        return;
    }
    Put(text);
    screen.HeldChanged();
}

void MessagePanel::AppendLine(std::string_view text) {
    if (!cursorHeld || !Holds(cursorRow, cursorColumn, text.size())) {
        screen.WriteLine(text);
        return;
    }
    Put(text);
    // The panel ends on row 22, so the new line never scrolls.
    ++cursorRow;
    cursorColumn = 1;
    screen.HeldChanged();
}

void MessagePanel::Settle(platform::TextScreen& target) {
    std::array<platform::Cell, PanelWidth> blanks;
    for (int r = 0; r < PanelRows; ++r) {
        if (blankedRows[r]) {
            blanks.fill(rowBlank[r]);
            target.PlaceCells(PanelFirstRow + r, PanelColumn, blanks.data(), PanelWidth);
        }
        if (rowLength[r] == 0) continue;
        std::array<platform::Cell, PanelWidth> held;
        for (int k = 0; k < rowColourRuns[r]; ++k) {
            const ColourRun& run = rowColours[r][k];
            const int end = k + 1 < rowColourRuns[r] ? rowColours[r][k + 1].from : rowLength[r];
            for (int i = run.from; i < end; ++i) {
                held[i] = {static_cast<std::uint8_t>(rowText[r][i]), run.foreground, run.background};
            }
        }
        target.PlaceCells(PanelFirstRow + r, PanelColumn, held.data(), rowLength[r]);
    }
    if (cursorHeld) target.MoveCursor(cursorRow, cursorColumn);
    blankedRows.fill(false);
    rowLength.fill(0);
    rowColourRuns.fill(0);
    cursorHeld = false;
}

}  // namespace vorn::importer
