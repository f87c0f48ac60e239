#include "importer/MessagePanel.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vorn::importer {

MessagePanel::MessagePanel(platform::TextScreen& screen) : screen(screen), holding(screen.Hold(this)) {}

MessagePanel::~MessagePanel() {
    if (holding) screen.Hold(nullptr);
}

void MessagePanel::Clear() {
    row = 0;
    factsHeld = false;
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
    if (!screen.Observed()) {
        HoldAllBlanked(blank);
        screen.HeldChanged(PanelRows);
        return;
    }
    if (allBlanked) {
        // Row by row from here on: each row keeps the blanks it had until it is blanked again.
        blankedRows.fill(true);
        rowBlank.fill(allBlank);
        allBlanked = false;
    }
    for (int r = 0; r < PanelRows; ++r) {
        blankedRows[r] = true;
        rowBlank[r] = blank;
        rowLength[r] = 0;
        rowColourRuns[r] = 0;
        rowKind[r] = RowKind::Text;
        cursorHeld = true;
        cursorRow = PanelFirstRow + r;
        cursorColumn = PanelLastColumn + 1;
        screen.HeldChanged();
    }
}

void MessagePanel::HoldAllBlanked(platform::Cell blank) {
    // Nobody can look between the rows: all sixteen at once, over any blanked before.
    allBlanked = true;
    allBlank = blank;
    blankedRows.fill(false);
    rowLength.fill(0);
    rowColourRuns.fill(0);
    rowKind.fill(RowKind::Text);
    cursorHeld = true;
    cursorRow = PanelFirstRow + PanelRows - 1;
    cursorColumn = PanelLastColumn + 1;
}

void MessagePanel::ShowHeldRows(std::uint64_t count, std::uint64_t parts, std::span<const NumberedRow> last) {
    if (count == 0) return;
    // Where the last row would stand if the panel never blanked: it blanks
    // before rows 17, 33 and so on, each blanking a change for each of its rows.
    const std::uint64_t end = static_cast<std::uint64_t>(row) + count;
    const std::uint64_t blankings = (end - 1) / PanelRows;
    std::uint64_t changes = parts + blankings * PanelRows;
    const int after = blankings > 0 ? static_cast<int>((end - 1) % PanelRows) + 1 : static_cast<int>(end);
    if (blankings > 0) {
        // Only the last blanking can show: in the colour of the first part
        // of the row that follows it, as showing that row blanks the panel.
        row = 0;
        const ColourRun& first = (*last[last.size() - static_cast<std::size_t>(after)].shown.colours)[0];
        HoldAllBlanked({' ', first.foreground, static_cast<std::uint8_t>(screen.Background())});
    }
    for (const NumberedRow& shown : last.last(static_cast<std::size_t>(after - row))) {
        const RowFacts& facts = *shown.shown.facts;
        const int r = row++;
        rowTemplate[r] = shown.shown;
        rowNumber[r] = shown.number;
        rowDigits[r] = shown.digits;
        rowKind[r] = RowKind::Template;
        rowLength[r] = facts.partEnd[facts.parts - 1] + shown.digits;
        rowColourRuns[r] = MaxColourRuns;
    }
    factsHeld = false;
    cursorHeld = true;
    // The last row ends its line; the panel ends on row 22, so it never scrolls.
    cursorRow = PanelFirstRow + row;
    cursorColumn = 1;
    screen.HeldChanged(changes);
}

void MessagePanel::KeepRow(int r) {
    rowFacts[r] = Told(*rowTemplate[r].facts, rowNumber[r], rowDigits[r]);
    rowPartColours[r] = *rowTemplate[r].colours;
    rowKind[r] = RowKind::Facts;
}

void MessagePanel::KeepRows() {
    for (int r = 0; r < PanelRows; ++r) {
        if (rowKind[r] == RowKind::Template) KeepRow(r);
    }
}

void MessagePanel::ShowNextPartAsText() {
    const RowFacts& facts = rowFacts[factsRow];
    char text[RowFacts::MaxLength];
    facts.tell(facts, text);
    const std::string_view part(text + facts.partEnd[factsShown - 1],
                                facts.partEnd[factsShown] - facts.partEnd[factsShown - 1]);
    if (++factsShown == facts.parts && facts.endsLine) {
        AppendLine(part);
    } else {
        Append(part);
    }
}

void MessagePanel::ShowRowPartByPart(const RowFacts& facts, const PartColours& colours) {
    screen.SetForeground(static_cast<platform::PcColour>(colours[0].foreground));
    Show(facts);
    for (int part = 1; part < facts.parts; ++part) {
        screen.SetForeground(static_cast<platform::PcColour>(colours[static_cast<std::size_t>(part)].foreground));
        ShowNextPart();
    }
}

void MessagePanel::Settle(platform::TextScreen& target) {
    std::array<platform::Cell, PanelWidth> blanks;
    if (allBlanked) {
        blanks.fill(allBlank);
        for (int r = 0; r < PanelRows; ++r)
            target.PlaceCells(PanelFirstRow + r, PanelColumn, blanks.data(), PanelWidth);
    }
    for (int r = 0; r < PanelRows; ++r) {
        if (blankedRows[r]) {
            blanks.fill(rowBlank[r]);
            target.PlaceCells(PanelFirstRow + r, PanelColumn, blanks.data(), PanelWidth);
        }
        if (rowLength[r] == 0) continue;
        std::array<platform::Cell, PanelWidth> held;
        if (rowKind[r] != RowKind::Text) {
            // Built now, from the facts, in each shown part's colours.
            if (rowKind[r] == RowKind::Template) KeepRow(r);
            const RowFacts& facts = rowFacts[r];
            char text[RowFacts::MaxLength];
            facts.tell(facts, text);
            for (int part = 0, from = 0; from < rowLength[r]; ++part) {
                const int end = facts.partEnd[part];
                const ColourRun colours = rowPartColours[r][part];
                for (int i = from; i < end; ++i) {
                    held[i] = {static_cast<std::uint8_t>(text[i]), colours.foreground, colours.background};
                }
                from = end;
            }
            target.PlaceCells(PanelFirstRow + r, PanelColumn, held.data(), rowLength[r]);
            continue;
        }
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
    factsHeld = false;
    rowKind.fill(RowKind::Text);
    blankedRows.fill(false);
    allBlanked = false;
    rowLength.fill(0);
    rowColourRuns.fill(0);
    cursorHeld = false;
}

}  // namespace vorn::importer
