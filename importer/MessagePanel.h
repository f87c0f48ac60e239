// The message panel of the working screen (rows 7 to 22 from column 12): the
// importer's messages, one a row, blanked every 16. An import shows them by
// the million, faster than anyone can look, so the panel holds its writes as a
// model of its rows since the last blanking and settles them into the screen
// whenever anything reads, draws or writes it. A row may be held as the facts
// it tells, its text built only when it settles: most rows are blanked unseen.
#pragma once

#include "platform/TextScreen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vorn::importer {

inline constexpr int PanelFirstRow = 7;
inline constexpr int PanelRows = 16;
inline constexpr int PanelColumn = 12;
inline constexpr int PanelWidth = 56;
inline constexpr int PanelLastColumn = PanelColumn + PanelWidth - 1;

// What a row says, as facts: `tell` writes the whole row's text from them,
// the same each time, reading `source` beside them. The text comes in parts,
// shown one at a time (the first by Show, the others by ShowNextPart), each
// in the colours current when it is shown, as Show and Append would.
struct RowFacts {
    // The longest text a row of facts may tell.
    static constexpr std::size_t MaxLength = 255;
    using Teller = void (*)(const RowFacts& facts, char* text);
    Teller tell = nullptr;
    const void* source = nullptr;
    std::uint64_t number = 0;
    std::uint32_t item = 0;
    std::uint32_t detail = 0;
    // Where each part's text ends; a part may be empty.
    std::array<std::uint8_t, 4> partEnd{};
    std::uint8_t parts = 1;
    // The last part ends with a line end, as AppendLine's text does.
    bool endsLine = false;
};

class MessagePanel : public platform::HeldWrites {
public:
    // Colours from a row's byte `from` on.
    struct ColourRun {
        std::uint8_t from;
        std::uint8_t foreground;
        std::uint8_t background;
    };
    // The colours of a row's parts, in turn.
    using PartColours = std::array<ColourRun, 4>;

    // Holds its writes on `screen` for as long as it lives, unless the screen
    // takes every write at once.
    explicit MessagePanel(platform::TextScreen& screen);
    ~MessagePanel() override;
    MessagePanel(const MessagePanel&) = delete;
    MessagePanel& operator=(const MessagePanel&) = delete;

    // Shows `text` on the next panel row in the current colours, without a
    // line end, and leaves the cursor right behind it. The 17th message blanks
    // the panel and starts again on its first row; the panel never scrolls,
    // and a text longer than the panel runs on past it.
    void Show(std::string_view text);
    // Shows the first part of the text `facts` tell, as Show does, building
    // it only when the screen settles.
    void Show(const RowFacts& facts);
    // The next part of the row of facts shown last, as Append would (the last
    // part as AppendLine, when the facts end the line); nothing may be shown
    // between.
    void ShowNextPart();
    // A row told from a template: facts made for a number of no digits, and
    // the colours of its parts.
    struct TemplateRow {
        const RowFacts* facts;
        const PartColours* colours;
    };
    // Each row's template told for `number`, whose text is `digits` bytes
    // long (every part ends that much later), shown as Show and ShowNextPart
    // would with each part's foreground set before it, and the foreground
    // set back to what it was before each row. The rows are one step
    // for an observer that only looks now and then. The templates and
    // colours must stay as they are until KeepRows or the next settling.
    void ShowRows(std::span<const TemplateRow> rows, std::uint64_t number, std::size_t digits);
    // A template row told for a number, as ShowHeldRows takes it.
    struct NumberedRow {
        TemplateRow shown;
        std::uint64_t number = 0;
        std::uint8_t digits = 0;
    };
    // Whether ShowHeldRows may show rows now: the panel holds its writes and
    // nobody looks between two changes.
    bool TakesHeldRows() const { return holding && !screen.Observed(); }
    // `count` template rows of `parts` parts in all, shown in turn as ShowRows
    // would show them, in one step: of so many, only the last can still be on
    // the panel, and `last` holds the last min(count, PanelRows) of them,
    // oldest first. Each ends its line, shows a first part, fits the panel
    // and holds its background. Only while TakesHeldRows; the templates and
    // colours must stay as they are until KeepRows or the next settling.
    void ShowHeldRows(std::uint64_t count, std::uint64_t parts, std::span<const NumberedRow> last);
    // The held rows' facts copied out of their templates, so that these may go.
    void KeepRows();
    // Part k of a row in foreground `foregrounds[k]` on the current background.
    PartColours ColoursOf(const std::array<platform::PcColour, 4>& foregrounds) const;
    // `text` at the cursor in the current colours, as TextScreen::WriteText.
    void Append(std::string_view text);
    // `text` and a line end at the cursor, as TextScreen::WriteLine.
    void AppendLine(std::string_view text);
    // Blanks the panel rows in the current colours; the next message goes to the first row.
    void Clear();
    // The colour the next texts are shown in, the screen's as SetForeground sets it.
    void SetForeground(platform::PcColour colour) { screen.SetForeground(colour); }
    int Background() const { return screen.Background(); }

    // The panel row of the last message, 1 to 16; 0 before the first and after a blanking.
    int Row() const { return row; }

    void Settle(platform::TextScreen& screen) override;

private:
    // Whether the model can hold a text of `length` from `column` on: it ends
    // inside the panel and goes on from what the row holds.
    bool Holds(int cursorRow, int column, std::size_t length) const;
    // The panel row the next message goes to, blanking the panel after the 16th.
    int NextRow();
    // Clear's model of all sixteen rows blanked at once in `blank`, with no change counted.
    void HoldAllBlanked(platform::Cell blank);
    void Put(std::string_view text);
    // Counts `length` bytes put at the cursor in the current colours.
    void Extend(std::size_t length);

    platform::TextScreen& screen;
    const bool holding;
    int row = 0;

    // The model: for each row, whether it was blanked and in which colours,
    // then what was written on it over that from column 12 on; and where the
    // cursor stands.
    std::array<bool, PanelRows> blankedRows{};
    // Or all of them at once, in one colour, before any blanked row by row.
    bool allBlanked = false;
    platform::Cell allBlank{};
    std::array<platform::Cell, PanelRows> rowBlank{};
    std::array<std::array<char, PanelWidth>, PanelRows> rowText{};
    // Where a row's colours change: each run of text holds its colours up to the next.
    static constexpr int MaxColourRuns = 6;
    std::array<std::array<ColourRun, MaxColourRuns>, PanelRows> rowColours{};
    std::array<int, PanelRows> rowColourRuns{};
    std::array<int, PanelRows> rowLength{};
    // A row held as facts: the parts shown so far (rowLength bytes), each
    // in its own colours; or as a template told for a number. Such a row
    // takes no other held text: its colour runs count as full.
    enum class RowKind : std::uint8_t { Text, Facts, Template };
    std::array<RowKind, PanelRows> rowKind{};
    std::array<RowFacts, PanelRows> rowFacts{};
    std::array<PartColours, PanelRows> rowPartColours{};
    std::array<TemplateRow, PanelRows> rowTemplate{};
    std::array<std::uint64_t, PanelRows> rowNumber{};
    std::array<std::uint8_t, PanelRows> rowDigits{};
    // The facts a template tells for a number of `digits` digits.
    void KeepRow(int r);
    static RowFacts Told(const RowFacts& facts, std::uint64_t number, std::size_t digits) {
        RowFacts told = facts;
        told.number = number;
        for (auto& end : told.partEnd) end = static_cast<std::uint8_t>(end + digits);
        return told;
    }
    // The row of facts shown last, which ShowNextPart goes on with; how many
    // of its parts are shown; and whether it is still held as it stands.
    int factsRow = 0;
    int factsShown = 0;
    bool factsHeld = false;
    void ShowNextPartAsText();
    void ShowRowPartByPart(const RowFacts& facts, const PartColours& colours);
    bool cursorHeld = false;
    int cursorRow = 1;
    int cursorColumn = 1;
};

// Inline, since an import calls them millions of times.
inline bool MessagePanel::Holds(int onRow, int column, std::size_t length) const {
    if (!holding || onRow < PanelFirstRow || onRow >= PanelFirstRow + PanelRows || column < PanelColumn ||
        length > static_cast<std::size_t>(PanelLastColumn - column + 1)) {
        return false;
    }
    const int r = onRow - PanelFirstRow;
    return column - PanelColumn == rowLength[r] && rowColourRuns[r] < MaxColourRuns;
}

inline void MessagePanel::Put(std::string_view text) {
    if (!text.empty())
        std::memcpy(rowText[cursorRow - PanelFirstRow].data() + rowLength[cursorRow - PanelFirstRow], text.data(),
                    text.size());
    Extend(text.size());
}

inline void MessagePanel::Extend(std::size_t length) {
    const int r = cursorRow - PanelFirstRow;
    const auto from = static_cast<std::uint8_t>(rowLength[r]);
    const auto fg = static_cast<std::uint8_t>(screen.Foreground());
    const auto bg = static_cast<std::uint8_t>(screen.Background());
    int& runs = rowColourRuns[r];
    if (runs == 0 || rowColours[r][runs - 1].foreground != fg || rowColours[r][runs - 1].background != bg) {
        rowColours[r][runs++] = {from, fg, bg};
    }
    rowLength[r] += static_cast<int>(length);
    cursorColumn += static_cast<int>(length);
}

inline int MessagePanel::NextRow() {
    ++row;
    if (row > PanelRows) {
        Clear();
        row = 1;
    }
    return PanelFirstRow - 1 + row;
}

inline void MessagePanel::Show(std::string_view text) {
    factsHeld = false;
    const int onRow = NextRow();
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

inline void MessagePanel::Show(const RowFacts& facts) {
    const int onRow = NextRow();
    const int r = onRow - PanelFirstRow;
    rowFacts[r] = facts;
    factsRow = r;
    factsShown = 1;
    const std::size_t length = facts.partEnd[0];
    // Held only when the whole row fits, so that its further parts need no test.
    factsHeld = length > 0 && Holds(onRow, PanelColumn, facts.partEnd[facts.parts - 1]);
    if (!factsHeld) {
        char text[RowFacts::MaxLength];
        facts.tell(facts, text);
        screen.MoveCursor(onRow, PanelColumn);
        screen.WriteText(std::string_view(text, length));
        return;
    }
    cursorHeld = true;
    cursorRow = onRow;
    cursorColumn = PanelColumn + static_cast<int>(length);
    rowKind[r] = RowKind::Facts;
    rowLength[r] = static_cast<int>(length);
    rowColourRuns[r] = MaxColourRuns;
    rowPartColours[r][0] = {0, static_cast<std::uint8_t>(screen.Foreground()),
                            static_cast<std::uint8_t>(screen.Background())};
    screen.HeldChanged();
}

inline void MessagePanel::ShowNextPart() {
    if (!factsHeld) {
        ShowNextPartAsText();
        return;
    }
    const RowFacts& facts = rowFacts[factsRow];
    const int length = facts.partEnd[factsShown] - facts.partEnd[factsShown - 1];
    rowPartColours[factsRow][factsShown] = {0, static_cast<std::uint8_t>(screen.Foreground()),
                                            static_cast<std::uint8_t>(screen.Background())};
    rowLength[factsRow] += length;
    cursorColumn += length;
    if (++factsShown == facts.parts && facts.endsLine) {
        // The panel ends on row 22, so the new line never scrolls.
        ++cursorRow;
        cursorColumn = 1;
        factsHeld = false;
    }
    screen.HeldChanged();
}

inline MessagePanel::PartColours MessagePanel::ColoursOf(const std::array<platform::PcColour, 4>& foregrounds) const {
    PartColours colours;
    for (std::size_t part = 0; part < colours.size(); ++part) {
        colours[part] = {0, static_cast<std::uint8_t>(platform::ColourNumber(foregrounds[part]) & 15),
                         static_cast<std::uint8_t>(screen.Background())};
    }
    return colours;
}

inline void MessagePanel::ShowRows(std::span<const TemplateRow> rows, std::uint64_t number, std::size_t digits) {
    const auto before = static_cast<platform::PcColour>(screen.Foreground());
    // One change at a time while anyone may look between two.
    if (screen.Observed() || !holding) {
        for (const TemplateRow& shown : rows) {
            ShowRowPartByPart(Told(*shown.facts, number, digits), *shown.colours);
            screen.SetForeground(before);
        }
        return;
    }
    std::uint64_t changes = 0;
    for (const TemplateRow& shown : rows) {
        const RowFacts& facts = *shown.facts;
        const int total = static_cast<std::uint8_t>(facts.partEnd[facts.parts - 1] + digits);
        if (row == PanelRows) {
            // Blanked as showing the row blanks it: in its first part's colour.
            screen.SetForeground(static_cast<platform::PcColour>((*shown.colours)[0].foreground));
            Clear();
            screen.SetForeground(before);
        }
        if (!facts.endsLine || static_cast<std::uint8_t>(facts.partEnd[0] + digits) == 0 ||
            (*shown.colours)[0].background != screen.Background() ||
            !Holds(PanelFirstRow + row, PanelColumn, static_cast<std::size_t>(total))) {
            if (changes > 0) screen.HeldChanged(std::exchange(changes, 0));
            ShowRowPartByPart(Told(facts, number, digits), *shown.colours);
            screen.SetForeground(before);
            continue;
        }
        const int r = row++;
        rowTemplate[r] = shown;
        rowNumber[r] = number;
        rowDigits[r] = static_cast<std::uint8_t>(digits);
        rowKind[r] = RowKind::Template;
        rowLength[r] = total;
        rowColourRuns[r] = MaxColourRuns;
        changes += facts.parts;
    }
    if (changes == 0) return;
    factsHeld = false;
    cursorHeld = true;
    // The last row ends its line; the panel ends on row 22, so it never scrolls.
    cursorRow = PanelFirstRow + row;
    cursorColumn = 1;
    screen.HeldChanged(changes);
}

inline void MessagePanel::Append(std::string_view text) {
    factsHeld = false;
    if (text.empty() || !cursorHeld || !Holds(cursorRow, cursorColumn, text.size())) {
        screen.WriteText(text);
        return;
    }
    Put(text);
    screen.HeldChanged();
}

inline void MessagePanel::AppendLine(std::string_view text) {
    factsHeld = false;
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

}  // namespace vorn::importer
