// Shows the text screen model on the terminal through ncurses: code page 437
// as Unicode, the EGA palette as the terminal's colours, only the cells that
// changed since the last showing, a view of 24 rows on a terminal of 24 rows,
// and a notice where the terminal is smaller still.
#pragma once

#include "platform/TextScreen.h"
#include "platform/terminal/RowView.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vorn::platform {

struct CellPosition {
    int row = 1;
    int column = 1;
    bool operator==(const CellPosition&) const = default;
};

// The text shown in place of the screen on a terminal smaller than 80 x 24:
// sentences, each on a line of its own.
std::string TooSmallMessage(int columns, int rows);

class Presenter {
public:
    // ncurses must be started; `terminalFd` is asked for the terminal's size.
    explicit Presenter(int terminalFd);

    // Brings the terminal up to date with `screen`, with the mouse pointer
    // (when shown) as an inverted cell. Costs almost nothing when nothing
    // changed; after a resize everything is drawn again.
    void Present(const TextScreen& screen, std::optional<CellPosition> pointer);

    // Whether the terminal is too small to show the screen, so that the size
    // notice stands in its place; asks the terminal for its size.
    bool ScreenHidden();

    // The screen row shown on the terminal's first row: 1 but on a terminal
    // of 24 rows, where the view follows what the tool writes.
    int ViewTop() const { return view.Top(); }
    // On a terminal of 24 rows: the next Present shows the other end of the
    // screen, until the tool writes again.
    void ShowOtherEnd() {
        view.AskOtherEnd();
        redrawAll = true;
    }

    // 16, 8 or 0 (no colours): what the final screen may use.
    int Colours() const { return colours; }
    // The terminal was used by another program: the next Present draws every
    // cell and sets the colours again.
    void Invalidate();

private:
    void UpdateSize();
    void ShowTooSmallMessage();
    void DrawCell(int row, int column, const Cell& cell, const std::array<std::uint8_t, 16>& palette);
    short PairFor(int foreground, int background);

    int terminalFd;
    int rows = 0;
    int columns = 0;
    int colours = 0;
    // Palette registers shown by redefining the terminal's sixteen standard
    // colours, each PC colour its namesake: a terminal that ignores the
    // redefinition still shows the right colours for the power-on palette.
    bool changeableColours = false;
    std::map<std::pair<int, int>, short> pairs;
    short nextPair = 1;
    RowView view;
    int shownTop = 1;

    bool redrawAll = true;
    bool showingMessage = false;
    std::array<std::array<Cell, ScreenColumns>, ScreenRows> shown{};
    std::array<int, 16> shownPalette{};
    std::uint64_t shownGeneration = 0;
    CellPosition shownCursor;
    std::optional<CellPosition> shownPointer;
};

}  // namespace vorn::platform
