#include "importer/MessagePanel.h"

namespace vorn::importer {

std::string NumberText(std::int64_t value) {
    if (value < 0) return "-" + std::to_string(-(value + 1) + std::uint64_t{1});
    return " " + std::to_string(value);
}

void ClearPanel(ImportState& state) {
    const std::string blanks(PanelWidth, ' ');
    for (int row = PanelFirstRow; row < PanelFirstRow + PanelRows; ++row) {
        state.pc.screen.MoveCursor(row, PanelColumn);
        state.pc.screen.WriteText(blanks);
    }
    state.panelRow = 0;
}

void ShowPanelMessage(ImportState& state, std::string_view text) {
    ++state.panelRow;
    if (state.panelRow > PanelRows) {
        ClearPanel(state);
        state.panelRow = 1;
    }
    state.pc.screen.MoveCursor(PanelFirstRow - 1 + state.panelRow, PanelColumn);
    state.pc.screen.WriteText(text);
}

void WriteLogLine(ImportState& state, std::string_view text) { state.logFile.WriteLine(text); }

}  // namespace vorn::importer
