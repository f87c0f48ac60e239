// The ncurses side of the screen. Drawing goes to ncurses' picture of the
// terminal; doupdate then sends only the difference.
#include "platform/terminal/Presenter.h"

#include "platform/Cp437.h"
#include "platform/terminal/EgaColours.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cwchar>
#include <sstream>
#include <vector>

#define NCURSES_NOMACROS
#include <curses.h>

namespace vorn::platform {

namespace {

// ncurses counts colour intensity in thousandths; rounding up brings
// 0x55 and 0xAA back unchanged when the terminal takes them as bytes.
short Thousandths(std::uint8_t level) { return static_cast<short>((level * 1000 + 254) / 255); }

}  // namespace

std::string TooSmallMessage(int columns, int rows) {
    return "VORNHALDER needs a terminal of at least 80 x 24 (80 x 25 shows every row).\nThis one is " +
           std::to_string(columns) + " x " + std::to_string(rows) +
           ".\nMake it larger, or press Ctrl+C or Esc to quit.";
}

Presenter::Presenter(int terminalFd) : terminalFd(terminalFd) {
    shownPalette.fill(-1);
    rows = LINES;
    columns = COLS;
    if (has_colors() && start_color() == OK) {
        colours = COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
        // One pair for each of the 128 foreground and background combinations.
        changeableColours = can_change_color() && COLORS >= 16 && COLOR_PAIRS > 128;
    }
}

void Presenter::UpdateSize() {
    winsize size{};
    if (::ioctl(terminalFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    if (size.ws_row == rows && size.ws_col == columns) return;
    rows = size.ws_row;
    columns = size.ws_col;
    resizeterm(rows, columns);
    redrawAll = true;
    showingMessage = false;
}

bool Presenter::ScreenHidden() {
    UpdateSize();
    return rows < ViewRows || columns < ScreenColumns;
}

void Presenter::Invalidate() {
    redrawAll = true;
    showingMessage = false;
    shownPalette.fill(-1);
}

void Presenter::Present(const TextScreen& screen, std::optional<CellPosition> pointer) {
    if (ScreenHidden()) {
        if (!showingMessage) ShowTooSmallMessage();
        return;
    }
    const auto& palette = screen.Palette();
    bool paletteChanged = false;
    for (int colour = 0; colour < 16; ++colour) paletteChanged |= palette[colour] != shownPalette[colour];
    const CellPosition cursor{screen.CursorRow(), screen.CursorColumn()};
    if (!redrawAll && !paletteChanged && screen.Generation() == shownGeneration && cursor == shownCursor &&
        pointer == shownPointer) {
        return;
    }
    const int viewRows = std::min(rows, static_cast<int>(ScreenRows));
    const int top = view.Follow(screen, viewRows);
    if (top != shownTop) redrawAll = true;
    shownTop = top;

    if (paletteChanged) {
        if (changeableColours) {
            // Redefining the colour changes every cell drawn in it, as the adapter does.
            for (int colour = 0; colour < 16; ++colour) {
                if (palette[colour] == shownPalette[colour]) continue;
                const Rgb rgb = EgaRgb(palette[colour]);
                init_color(static_cast<short>(TerminalColourNumber(colour)), Thousandths(rgb.red),
                           Thousandths(rgb.green), Thousandths(rgb.blue));
            }
        } else {
            redrawAll = true;  // cells in the changed colour map to another standard colour
        }
        for (int colour = 0; colour < 16; ++colour) shownPalette[colour] = palette[colour];
    }
    if (redrawAll) {
        werase(stdscr);
        clearok(curscr, TRUE);
    }
    for (int viewRow = 1; viewRow <= viewRows; ++viewRow) {
        const int row = ScreenRowInView(screen, top, viewRows, viewRow);
        for (int column = 1; column <= ScreenColumns; ++column) {
            Cell cell = screen.CellAt(row, column);
            if (pointer && pointer->row == row && pointer->column == column) {
                // The mouse driver's text pointer: colours inverted, brightness dropped.
                cell.foreground = static_cast<std::uint8_t>((cell.foreground & 7) ^ 7);
                cell.background = static_cast<std::uint8_t>((cell.background & 7) ^ 7);
            }
            Cell& before = shown[viewRow - 1][column - 1];
            if (!redrawAll && cell == before) continue;
            DrawCell(viewRow, column, cell, palette);
            before = cell;
        }
    }
    redrawAll = false;
    const bool onKeptRow = viewRows < ScreenRows && cursor.row == screen.RowKeptInShortView();
    wmove(stdscr, onKeptRow ? viewRows - 1 : std::clamp(cursor.row - top, 0, viewRows - 1), cursor.column - 1);
    wnoutrefresh(stdscr);
    doupdate();
    shownGeneration = screen.Generation();
    shownCursor = cursor;
    shownPointer = pointer;
}

void Presenter::DrawCell(int row, int column, const Cell& cell, const std::array<std::uint8_t, 16>& palette) {
    wchar_t glyph = static_cast<wchar_t>(Cp437ToUnicode(cell.character));
    if (::wcwidth(glyph) != 1) glyph = L'?';  // a glyph the locale cannot show would shift the row
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (colours == 0) {
        if (cell.background != 0) attributes |= A_REVERSE;
        if (cell.foreground >= 8) attributes |= A_BOLD;
    } else if (changeableColours) {
        pair = PairFor(TerminalColourNumber(cell.foreground), TerminalColourNumber(cell.background));
    } else {
        int foreground = TerminalColourNumber(NearestStandardColour(palette[cell.foreground & 15], 16));
        const int background = TerminalColourNumber(NearestStandardColour(palette[cell.background & 15], colours));
        if (colours < 16 && foreground >= 8) {
            attributes |= A_BOLD;
            foreground -= 8;
        }
        pair = PairFor(foreground, background);
    }
    const wchar_t text[2] = {glyph, L'\0'};
    cchar_t character;
    setcchar(&character, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row - 1, column - 1, &character);
}

short Presenter::PairFor(int foreground, int background) {
    auto found = pairs.find({foreground, background});
    if (found != pairs.end()) return found->second;
    // Out of pairs: the terminal's own colours are better than none.
    if (nextPair >= COLOR_PAIRS || nextPair == 32767) return 0;
    init_pair(nextPair, static_cast<short>(foreground), static_cast<short>(background));
    pairs[{foreground, background}] = nextPair;
    return nextPair++;
}

void Presenter::ShowTooSmallMessage() {
    showingMessage = true;
    redrawAll = true;
    werase(stdscr);
    clearok(curscr, TRUE);
    std::istringstream sentences(TooSmallMessage(columns, rows));
    std::vector<std::string> lines;
    // Each sentence on a line of its own, broken between words where it is too long.
    for (std::string sentence; std::getline(sentences, sentence);) {
        std::istringstream words(sentence);
        lines.emplace_back();
        for (std::string word; words >> word;) {
            std::string& line = lines.back();
            if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(columns)) {
                lines.push_back(word);
            } else {
                line += (line.empty() ? "" : " ") + word;
            }
        }
    }
    for (int row = 0; row < rows && row < static_cast<int>(lines.size()); ++row) {
        mvwaddnstr(stdscr, row, 0, lines[row].c_str(), columns);
    }
    wmove(stdscr, std::min(rows - 1, static_cast<int>(lines.size())), 0);
    wnoutrefresh(stdscr);
    doupdate();
}

}  // namespace vorn::platform
