// The text screen model: every write lands in the cell array and nothing else.
#include "platform/TextScreen.h"

#include <algorithm>

namespace vorn::platform {

TextScreen::TextScreen() {
    for (auto& row : shown.rowText) row.fill(' ');
    shown.rowTextBeforeClear = shown.rowText;
}

void TextScreen::PlaceCells(int row, int column, const Cell* from, int count) {
    if (row < 1 || row > ScreenRows || column < 1) return;
    count = std::min(count, ScreenColumns - column + 1);
    if (count <= 0) return;
    std::copy(from, from + count, shown.value.cells[row - 1].begin() + (column - 1));
    std::transform(from, from + count, shown.rowText[row - 1].begin() + (column - 1),
                   [](const Cell& cell) { return static_cast<char>(cell.character); });
}

void TextScreen::SetColour(PcColour foreground, PcColour background) {
    SetForeground(foreground);
    SetBackground(background);
}

void TextScreen::MoveCursor(int row, int column) {
    shown.value.cursorRow = std::clamp(row, 1, ScreenRows);
    shown.value.cursorColumn = std::clamp(column, 1, ScreenColumns);
}

void TextScreen::Clear() {
    if (ShowsText()) shown.rowTextBeforeClear = shown.rowText;
    Cell blank{' ', static_cast<std::uint8_t>(shown.value.foreground),
               static_cast<std::uint8_t>(shown.value.background)};
    for (auto& row : shown.value.cells) row.fill(blank);
    for (auto& row : shown.rowText) row.fill(' ');
    shown.value.cursorRow = 1;
    shown.value.cursorColumn = 1;
    shown.keptRow = 0;
    Changed();
}

void TextScreen::WriteText(std::string_view text) {
    if (text.empty()) return;
    PutText(text);
    Changed();
}

void TextScreen::PutText(std::string_view text) {
    // Text that ends before the last column cannot wrap, scroll or be cut: it
    // goes in as one run (the importer writes over a million messages a run).
    if (shown.value.cursorColumn <= ScreenColumns &&
        text.size() <= static_cast<std::size_t>(ScreenColumns - shown.value.cursorColumn)) {
        auto& row = shown.value.cells[shown.value.cursorRow - 1];
        const auto fg = static_cast<std::uint8_t>(shown.value.foreground);
        const auto bg = static_cast<std::uint8_t>(shown.value.background);
        for (std::size_t i = 0; i < text.size(); ++i) {
            row[shown.value.cursorColumn - 1 + i] = {static_cast<std::uint8_t>(text[i]), fg, bg};
        }
        std::copy(text.begin(), text.end(),
                  shown.rowText[shown.value.cursorRow - 1].begin() + (shown.value.cursorColumn - 1));
        shown.value.cursorColumn += static_cast<int>(text.size());
        return;
    }
    for (char c : text) PutCharacter(static_cast<std::uint8_t>(c));
}

void TextScreen::WriteLineEnd() {
    NewLine();
    Changed();
}

void TextScreen::WriteLine(std::string_view text) {
    PutText(text);
    NewLine();
    Changed();
}

void TextScreen::WriteCharacterInPlace(std::uint8_t character) {
    const int column = CursorColumn();
    shown.value.cells[shown.value.cursorRow - 1][column - 1] = {character,
                                                                static_cast<std::uint8_t>(shown.value.foreground),
                                                                static_cast<std::uint8_t>(shown.value.background)};
    shown.rowText[shown.value.cursorRow - 1][column - 1] = static_cast<char>(character);
    Changed();
}

const Cell& TextScreen::CellAt(int row, int column) const {
    return shown.value.cells[std::clamp(row, 1, ScreenRows) - 1][std::clamp(column, 1, ScreenColumns) - 1];
}

std::string_view TextScreen::RowText(int row) const {
    const auto& text = shown.rowText[std::clamp(row, 1, ScreenRows) - 1];
    return {text.data(), text.size()};
}

bool TextScreen::ShowsText() const {
    return std::any_of(shown.rowText.begin(), shown.rowText.end(),
                       [](const auto& row) { return !std::all_of(row.begin(), row.end(), IsBlankCharacter); });
}

std::string_view TextScreen::RowTextBeforeClear(int row) const {
    const auto& text = shown.rowTextBeforeClear[std::clamp(row, 1, ScreenRows) - 1];
    return {text.data(), text.size()};
}

void TextScreen::SetPaletteRegister(int colour, int value) {
    shown.value.palette[colour & 15] = static_cast<std::uint8_t>(value & 63);
    Changed();
}

void TextScreen::PutCharacter(std::uint8_t character) {
    if (shown.value.cursorRow == ScreenRows && shown.value.cursorColumn > ScreenColumns) return;  // row 25 is cut
    auto& cell = shown.value.cells[shown.value.cursorRow - 1][shown.value.cursorColumn - 1];
    cell = {character, static_cast<std::uint8_t>(shown.value.foreground),
            static_cast<std::uint8_t>(shown.value.background)};
    shown.rowText[shown.value.cursorRow - 1][shown.value.cursorColumn - 1] = static_cast<char>(character);
    if (shown.value.cursorColumn < ScreenColumns) {
        ++shown.value.cursorColumn;
    } else if (shown.value.cursorRow == ScreenRows) {
        shown.value.cursorColumn = ScreenColumns + 1;  // behind the last cell: further text is dropped
    } else {
        NewLine();
    }
}

void TextScreen::NewLine() {
    shown.value.cursorColumn = 1;
    if (shown.value.cursorRow < TextAreaRows) {
        ++shown.value.cursorRow;
    } else if (shown.value.cursorRow == TextAreaRows) {
        ScrollTextArea();
    }
    // On row 25 the cursor stays on row 25: that row never scrolls.
}

void TextScreen::ScrollTextArea() {
    for (int r = 0; r < TextAreaRows - 1; ++r) {
        shown.value.cells[r] = shown.value.cells[r + 1];
        shown.rowText[r] = shown.rowText[r + 1];
    }
    Cell blank{' ', static_cast<std::uint8_t>(shown.value.foreground),
               static_cast<std::uint8_t>(shown.value.background)};
    shown.value.cells[TextAreaRows - 1].fill(blank);
    shown.rowText[TextAreaRows - 1].fill(' ');
}

}  // namespace vorn::platform
