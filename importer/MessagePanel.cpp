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
    heldRunCount = 0;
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

void MessagePanel::KeepRow(int r) {
    rowFacts[r] = Told(*rowTemplate[r].facts, rowNumber[r], rowDigits[r]);
    rowPartColours[r] = *rowTemplate[r].colours;
    rowKind[r] = RowKind::Facts;
}

void MessagePanel::SpreadRuns() {
    for (int k = 0; k < heldRunCount; ++k) {
        const HeldRuns& held = heldRuns[k];
        int r = held.firstRow;
        for (const auto& run : held.runs) {
            for (const TemplateRow& shown : run) {
                const RowFacts& facts = *shown.facts;
                rowTemplate[r] = shown;
                rowNumber[r] = held.number;
                rowDigits[r] = held.digits;
                rowKind[r] = RowKind::Template;
                rowLength[r] = static_cast<std::uint8_t>(facts.partEnd[facts.parts - 1] + held.digits);
                rowColourRuns[r] = MaxColourRuns;
                ++r;
            }
        }
    }
    heldRunCount = 0;
}

void MessagePanel::KeepRows() {
    SpreadRuns();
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
    SpreadRuns();
    std::array<platform::Cell, PanelWidth> blanks;
    if (allBlanked) {
        blanks.fill(allBlank);
        for (int r = 0; r < PanelRows; ++r) target.PlaceCells(PanelFirstRow + r, PanelColumn, blanks.data(), PanelWidth);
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
