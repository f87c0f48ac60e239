#include "platform/terminal/RowView.h"

#include "platform/Cp437.h"

#include <algorithm>

namespace vorn::platform {

int ViewTop(int previousTop, int viewRows, int cursorRow, std::optional<RowSpan> changed) {
    const int highestTop = std::max(1, ScreenRows - viewRows + 1);
    int top = std::clamp(previousTop, 1, highestTop);
    if (changed) {
        if (changed->last > top + viewRows - 1) top = changed->last - viewRows + 1;
        if (changed->first < top) top = changed->first;
    }
    if (cursorRow > top + viewRows - 1) top = cursorRow - viewRows + 1;
    if (cursorRow < top) top = cursorRow;
    return std::clamp(top, 1, highestTop);
}

int ScreenRowInView(const TextScreen& screen, int top, int viewRows, int viewRow) {
    const int kept = screen.RowKeptInShortView();
    if (kept > 0 && viewRows < ScreenRows && viewRow == viewRows) return kept;
    return top + viewRow - 1;
}

int RowView::Follow(const TextScreen& screen, int viewRows) {
    std::optional<RowSpan> changed;
    for (int row = 1; row <= ScreenRows; ++row) {
        bool same = seenAny;
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell& cell = screen.CellAt(row, column);
            Cell& before = seen[row - 1][column - 1];
            same = same && cell == before;
            before = cell;
        }
        if (same) continue;
        if (!changed) changed = RowSpan{row, row};
        changed->last = row;
    }
    seenAny = true;
    if (screen.RowKeptInShortView() > 0 && viewRows < ScreenRows) {
        // The rows above the kept one from the top; F12 shows the one between.
        if (otherEndAsked) top = top == 1 ? 2 : 1;
        otherEndAsked = false;
        top = std::min(top, 2);
        return top;
    }
    const int highestTop = std::max(1, ScreenRows - viewRows + 1);
    if (otherEndAsked) {
        otherEndAsked = false;
        top = top == 1 ? highestTop : 1;
        pinned = true;
        return top;
    }
    // Held where the user put it while the tool writes nothing.
    if (pinned && !changed) return top;
    pinned = false;
    top = ViewTop(top, viewRows, screen.CursorRow(), changed);
    return top;
}

std::string ViewText(const TextScreen& screen, int top, int viewRows) {
    std::string out;
    for (int viewRow = 1; viewRow <= viewRows && top + viewRow - 1 <= ScreenRows; ++viewRow) {
        const int row = ScreenRowInView(screen, top, viewRows, viewRow);
        for (int column = 1; column <= ScreenColumns; ++column) {
            AppendUtf8(out, Cp437ToUnicode(screen.CellAt(row, column).character));
        }
        out += '\n';
    }
    const int kept = viewRows < ScreenRows ? screen.RowKeptInShortView() : 0;
    const int last = std::min(top + viewRows - 1 - (kept > 0 ? 1 : 0), ScreenRows);
    out += "rows " + std::to_string(top) + " to " + std::to_string(last) +
           (kept > 0 ? " and " + std::to_string(kept) : std::string()) + " of " + std::to_string(ScreenRows) +
           "; cursor on view row " + std::to_string(screen.CursorRow() - top + 1) + ", column " +
           std::to_string(screen.CursorColumn()) + "\n";
    return out;
}

}  // namespace vorn::platform
