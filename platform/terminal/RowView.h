// The 25-row screen on a terminal of 24 rows: a view of 24 rows that follows
// the cursor and the rows last written, so that what the tool has just drawn
// and where it waits for input are in sight. On 25 rows or more it is the whole
// screen and nothing changes.
#pragma once

#include "platform/TextScreen.h"

#include <array>
#include <optional>
#include <string>

namespace vorn::platform {

// The smallest terminal on which the tools can be used at all.
inline constexpr int ViewRows = ScreenRows - 1;

struct RowSpan {
    int first = 1;
    int last = 1;
};

// The screen row shown at the top of a view of `viewRows` rows: moved as
// little as possible from `previousTop` so that `changed` (the rows written
// since the view was last shown) lies in it, as much of it as fits from its
// first row, and the cursor's row always does.
int ViewTop(int previousTop, int viewRows, int cursorRow, std::optional<RowSpan> changed);

// The screen row shown on row `viewRow` (1-based) of a view of `viewRows` rows
// from `top`: the screen's kept row (a key bar) takes the foot of a short view.
int ScreenRowInView(const TextScreen& screen, int top, int viewRows, int viewRow);

// Keeps the screen as last shown, to know which rows were written since.
class RowView {
public:
    // The top row of the view of `viewRows` rows in which `screen` is shown now.
    // After AskOtherEnd, the view moves to the other end of the screen and
    // stays there until the tool writes a row. A screen with a kept row shows
    // it at the foot of a short view, and its other rows from the top, where
    // a pager puts its first and, at its end, its last line.
    int Follow(const TextScreen& screen, int viewRows);
    int Top() const { return top; }
    // The user asks to see the row the view hides (F12).
    void AskOtherEnd() { otherEndAsked = true; }

private:
    std::array<std::array<Cell, ScreenColumns>, ScreenRows> seen{};
    bool seenAny = false;
    int top = 1;
    bool otherEndAsked = false;
    bool pinned = false;
};

// The rows from `top` that a view of `viewRows` rows shows, as UTF-8 lines, and
// the cursor's place in it: what a user of such a terminal reads.
std::string ViewText(const TextScreen& screen, int top, int viewRows);

}  // namespace vorn::platform
