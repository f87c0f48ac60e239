// The PC's 80 x 25 colour text screen as a plain model: cells, cursor, colours,
// wrap, the scroll of rows 1 to 24, and the sixteen EGA palette registers.
#pragma once

#include "platform/PcColour.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn::platform {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
// The rows that scroll; row 25 never does.
inline constexpr int TextAreaRows = 24;

// A code page 437 byte that shows as nothing: a blank, NUL or 255.
inline constexpr bool IsBlankCharacter(char c) { return c == ' ' || c == 0 || c == '\xFF'; }

struct Cell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t foreground = 7;   // 0-15
    std::uint8_t background = 0;   // 0-7
    bool operator==(const Cell&) const = default;
};

// The standard EGA palette register values at power-on.
inline constexpr std::array<std::uint8_t, 16> DefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                56, 57, 58, 59, 60, 61, 62, 63};

// Told after every change to the screen, so that a presenter can decide
// whether a burst of output is due for showing.
class ScreenObserver {
public:
    virtual ~ScreenObserver() = default;
    virtual void ScreenChanged() = 0;
    // Whether it may look between any two changes. One that only looks now
    // and then (a presenter) may be told of several changes at once, so that
    // a holder can make them in one step.
    virtual bool SeesEveryChange() const { return true; }
    // `count` changes made at once, for an observer that does not see every change.
    virtual void ScreenChanged(std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i) ScreenChanged();
    }
};

// The screen as a plain value: its cells, colours, cursor and palette.
struct ScreenValue {
    std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells{};
    std::array<std::uint8_t, 16> palette = DefaultPalette;
    int foreground = 7;
    int background = 0;
    int cursorRow = 1;
    // Past 80 only behind the last cell of row 25, where further text is dropped.
    int cursorColumn = 1;
};

// The live screen: its value, the caches kept in step with it, and whoever
// observes it.
class TextScreen {
public:
    TextScreen();

    const ScreenValue& Value() const { return shown.value; }

    // Colours stay in effect until set again; a background is one of the
    // first eight (a brighter one is reduced to its dark half, as the adapter does).
    void SetColour(PcColour foreground, PcColour background);
    // Inline, since an import sets a colour for every message.
    void SetForeground(PcColour colour) { shown.value.foreground = ColourNumber(colour) & 15; }
    void SetBackground(PcColour colour) { shown.value.background = ColourNumber(colour) & 7; }
    int Foreground() const { return shown.value.foreground; }
    int Background() const { return shown.value.background; }

    // Rows 1-25, columns 1-80; values outside are clamped.
    void MoveCursor(int row, int column);
    int CursorRow() const { return Value().cursorRow; }
    int CursorColumn() const {
        const int column = Value().cursorColumn;
        return column > ScreenColumns ? ScreenColumns : column;
    }

    // All 25 rows become blanks in the current colours; cursor to row 1, column 1.
    void Clear();

    // Code page 437 bytes at the cursor in the current colours. Past column 80
    // the text goes on at column 1 of the next row; a wrap on row 24 scrolls
    // rows 1-24. On row 25 the text is cut at column 80. Bytes 13 and 10 are
    // written as characters: only WriteLineEnd moves to a new line.
    void WriteText(std::string_view text);
    // Column 1 of the next row; on row 24 rows 1-24 scroll up, on row 25 the
    // cursor stays on row 25.
    void WriteLineEnd();
    void WriteLine(std::string_view text);
    // INT 10h function 09h: one character in the current colours at the cursor,
    // which stays where it is; nothing wraps or scrolls, even at column 80.
    void WriteCharacterInPlace(std::uint8_t character);

    const Cell& CellAt(int row, int column) const;
    // The characters of one row, as code page 437 bytes.
    std::string_view RowText(int row) const;
    // Whether any cell shows a character that is not blank.
    bool ShowsText() const;
    // One row as it was before the last Clear that wiped any text: what a
    // program that clears its screen as it ends last showed.
    std::string_view RowTextBeforeClear(int row) const;

    // INT 10h AX=1000h: palette register `colour` (0-15) gets EGA value 0-63.
    void SetPaletteRegister(int colour, int value);
    int PaletteRegister(int colour) const { return shown.value.palette[colour & 15]; }
    const std::array<std::uint8_t, 16>& Palette() const { return shown.value.palette; }

    // Rises with every change, so a presenter can tell whether to redraw.
    std::uint64_t Generation() const { return shown.generation; }
    // The row (a key bar) that a view of fewer rows than the screen keeps at
    // its foot, under the rows from the top; 0 for none. Clear forgets it.
    void KeepRowInShortView(int row) { shown.keptRow = row; }
    int RowKeptInShortView() const { return shown.keptRow; }
    void SetObserver(ScreenObserver* newObserver) {
        shown.observer = newObserver;
        shown.observedEachChange = newObserver != nullptr && newObserver->SeesEveryChange();
    }

    // A screen that takes every write at once: the reference for held writes.
    void RefuseHeldWrites() { refuseHeld = true; }
    // Whether a writer may hold back writes that change faster than anyone
    // can look, and make them later in one step: nobody is told of each
    // change, and the screen does not refuse.
    bool TakesHeldWrites() const { return !refuseHeld && !shown.observedEachChange; }
    // For a writer that held its writes back: `count` changes, made at once
    // through PlaceCells and MoveCursor before it tells of them.
    void ChangedAtOnce(std::uint64_t count) {
        shown.generation += count;
        if (shown.observer) shown.observer->ScreenChanged(count);
    }
    // `count` cells from (row, column) on the same row, as they are; no
    // cursor move, wrap or counted change.
    void PlaceCells(int row, int column, const Cell* cells, int count);

private:
    void PutText(std::string_view text);
    void PutCharacter(std::uint8_t character);
    void NewLine();
    void ScrollTextArea();
    void Changed() {
        ++shown.generation;
        if (shown.observer) shown.observer->ScreenChanged();
    }

    // Everything a copy takes: the value, its caches and its observer.
    struct Shown {
        ScreenValue value;
        // The characters of the cells a second time, row by row, kept in
        // step by every write (PutText, PutCharacter, WriteCharacterInPlace,
        // PlaceCells, Clear, ScrollTextArea): a row's characters then lie side
        // by side, so RowText is a view with no copy, and Clear can keep the
        // rows it wipes.
        std::array<std::array<char, ScreenColumns>, ScreenRows> rowText{};
        int keptRow = 0;
        std::array<std::array<char, ScreenColumns>, ScreenRows> rowTextBeforeClear{};
        std::uint64_t generation = 0;
        ScreenObserver* observer = nullptr;
        bool observedEachChange = false;
    };
    Shown shown;
    bool refuseHeld = false;
};

}  // namespace vorn::platform
