// The message panel of the working screen (rows 7 to 22 from column 12): the
// importer's messages, one a row, blanked every 16. A pass shows its rows by
// the million, faster than anyone can look, so while it holds the panel and
// nobody looks between two changes, the panel keeps only where the facts of
// the last records' rows lie, enough for the sixteen that can still show, and
// counts the rest; Settle draws them as showing each in turn would have left
// the screen, and counts every change they made. The text of a row blanked
// unseen is never built.
#pragma once

#include "platform/TextScreen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorn::importer {

inline constexpr int PanelFirstRow = 7;
inline constexpr int PanelRows = 16;
inline constexpr int PanelColumn = 12;
inline constexpr int PanelWidth = 56;

// What a kind of row says, as facts: `tell` writes the whole row's text from
// them and a number (a record's, or bytes it shows), the same each time,
// reading `source` beside them, so that a row blanked unseen is never built.
// The text comes in parts, each in its own colour.
struct RowFacts {
    // The longest text a row of facts may tell.
    static constexpr std::size_t MaxLength = 255;
    using Teller = void (*)(const RowFacts& facts, std::uint64_t number, char* text);
    Teller tell = nullptr;
    const void* source = nullptr;
    std::uint32_t item = 0;
    std::uint32_t detail = 0;
    // Where each part's text ends; a part may be empty.
    std::array<std::uint8_t, 4> partEnd{};
    std::array<platform::PcColour, 4> colour{};
    std::uint8_t parts = 1;
    // The last part ends with a line end.
    bool endsLine = false;
    // What Counted counts: the screen changes showing the row makes, and
    // by how much its first part may grow for the row to be held (it fits
    // the panel, so that it wraps nothing); no room, as uncounted facts
    // have, shows the row at once even where the panel holds.
    std::uint8_t changes = 0;
    std::int16_t room = -1;

    // The facts counted: a change for each part written, an empty one too
    // when it ends the line. A row held must show a first part, so that it
    // moves the cursor as a write would.
    constexpr RowFacts Counted() const;
};

// Rows of facts shown in turn, side by side, with what holding them needs
// counted once: their changes, the least room of any, the last part's colour.
struct RowRun {
    std::span<const RowFacts> rows;
    std::uint64_t changes = 0;
    std::int16_t room = PanelWidth;
    platform::PcColour lastColour{};

    static constexpr RowRun Of(std::span<const RowFacts> rows);
    // The same rows leaving the foreground at `colour` once shown.
    constexpr RowRun Leaving(platform::PcColour colour) const {
        RowRun left = *this;
        left.lastColour = colour;
        return left;
    }
};

class MessagePanel {
public:
    explicit MessagePanel(platform::TextScreen& screen) : screen(screen) {}
    ~MessagePanel() { EndHolding(); }
    MessagePanel(const MessagePanel&) = delete;
    MessagePanel& operator=(const MessagePanel&) = delete;

    // Shows `text` on the next panel row in the current colours, without a
    // line end, and leaves the cursor right behind it. The 17th message blanks
    // the panel (in the current colours) and starts again on its first row;
    // the panel never scrolls, and a text longer than the panel runs on past it.
    void Show(std::string_view text);
    // Shows a run's rows in turn, each told for `number`, its first part
    // `longer` bytes longer than its facts say (the number's digits), as Show
    // would show its first part and the screen's WriteText its further ones
    // (WriteLine the last, when the facts end the line), each in its colour,
    // leaving the foreground at the run's last colour. While the panel
    // holds, only the run's place and the number are kept: the run and its
    // facts must stay until it settles.
    void Show(const RowRun& run, std::uint64_t number = 0, std::size_t longer = 0);
    // Shows a block's records in turn, record i as Show(runOf(codes[i]),
    // numberOf(i), longer) would; while the panel holds, the block is
    // counted at once and only its last records, those of the sixteen rows
    // that can still show, are kept, so that a record costs a few additions.
    // The runs must stay until the panel settles.
    template <typename RunOf, typename NumberOf>
    void ShowEach(std::span<const std::uint16_t> codes, RunOf&& runOf, NumberOf&& numberOf, std::size_t longer = 0);

    // From now on, while nobody looks between two changes and the screen
    // takes held writes, rows of facts are held until Settle. Only a pass
    // holds, and settles before anything else can look or write: the rows
    // are drawn in the background the screen has then.
    void Hold() { holding = screen.TakesHeldWrites(); }
    // Draws the held rows, as showing each in turn would have left the
    // screen, and tells the screen of every change they made.
    void Settle() {
        if (heldRows > 0) SettleNow();
    }
    // Settles and holds no more.
    void EndHolding() {
        Settle();
        holding = false;
    }

    // Blanks the panel rows in the current colours; the next message goes to the first row.
    void Clear();
    // The colour the next texts are shown in, the screen's as SetForeground sets it.
    void SetForeground(platform::PcColour colour) { screen.SetForeground(colour); }

    // The panel row of the last message, 1 to 16; 0 before the first and after a blanking.
    int Row() const { return heldRows == 0 ? row : static_cast<int>((row + heldRows - 1) % PanelRows) + 1; }

private:
    // A record's rows: its run, told for one number, their first parts longer.
    struct Shown {
        const RowRun* run = nullptr;
        std::uint32_t longer = 0;
        std::uint64_t number = 0;
    };
    // One of them: where its part k ends, and its text.
    struct Told {
        const RowFacts* facts = nullptr;
        const Shown* shown = nullptr;
        int End(int k) const { return facts->partEnd[k] + static_cast<int>(shown->longer); }
        void Tell(char* text) const { facts->tell(*facts, shown->number, text); }
    };
    // The panel row the next message goes to, blanking the panel after the 16th.
    int NextRow();
    void ShowNow(const Shown& shown);
    void ShowNow(const Told& row);
    void SettleNow();

    platform::TextScreen& screen;
    int row = 0;
    bool holding = false;
    // The held rows: how many, the changes they make, and the last records
    // that showed any, record n at n % HeldRecords: each shows a row or more,
    // so the last sixteen hold the last sixteen rows.
    static constexpr std::size_t HeldRecords = PanelRows;
    std::uint64_t heldRows = 0;
    std::uint64_t heldChanges = 0;
    std::uint64_t heldShown = 0;
    std::array<Shown, HeldRecords> held{};
};

// Holds the panel for as long as it lives, settling at its end however that comes.
class HeldPanel {
public:
    explicit HeldPanel(MessagePanel& panel) : panel(panel) { panel.Hold(); }
    ~HeldPanel() { panel.EndHolding(); }
    HeldPanel(const HeldPanel&) = delete;
    HeldPanel& operator=(const HeldPanel&) = delete;

private:
    MessagePanel& panel;
};

constexpr RowFacts RowFacts::Counted() const {
    RowFacts counted = *this;
    counted.changes = 0;
    for (int k = 0, from = 0; k < parts; from = partEnd[k++]) {
        counted.changes += partEnd[k] > from || (k == parts - 1 && endsLine);
    }
    counted.room = partEnd[0] > 0 ? static_cast<std::int16_t>(PanelWidth - partEnd[parts - 1]) : -1;
    return counted;
}

constexpr RowRun RowRun::Of(std::span<const RowFacts> rows) {
    RowRun run{rows};
    for (const RowFacts& row : rows) {
        run.changes += row.changes;
        run.room = std::min(run.room, row.room);
        run.lastColour = row.colour[row.parts - 1];
    }
    return run;
}

inline void MessagePanel::Show(const RowRun& run, std::uint64_t number, std::size_t longer) {
    if (run.rows.empty()) return;
    const Shown shown{&run, static_cast<std::uint32_t>(longer), number};
    if (!holding || static_cast<std::ptrdiff_t>(longer) > run.room) {
        Settle();
        ShowNow(shown);
        screen.SetForeground(run.lastColour);
        return;
    }
    held[heldShown++ % HeldRecords] = shown;
    heldRows += run.rows.size();
    heldChanges += run.changes;
    screen.SetForeground(run.lastColour);
}

template <typename RunOf, typename NumberOf>
void MessagePanel::ShowEach(std::span<const std::uint16_t> codes, RunOf&& runOf, NumberOf&& numberOf,
                            std::size_t longer) {
    if (holding) {
        std::uint64_t rows = 0;
        std::uint64_t changes = 0;
        std::int16_t room = PanelWidth;
        for (const std::uint16_t code : codes) {
            const RowRun& run = runOf(code);
            rows += run.rows.size();
            changes += run.changes;
            room = std::min(room, run.room);
        }
        // A row that would not fit is shown at once, as Show shows it.
        if (static_cast<std::ptrdiff_t>(longer) <= room) {
            std::size_t from = codes.size();
            for (std::uint64_t last = 0; from > 0 && last < PanelRows;) last += runOf(codes[--from]).rows.size();
            for (std::size_t i = from; i < codes.size(); ++i) {
                const RowRun& run = runOf(codes[i]);
                if (run.rows.empty()) continue;
                held[heldShown++ % HeldRecords] = {&run, static_cast<std::uint32_t>(longer), numberOf(i)};
                screen.SetForeground(run.lastColour);
            }
            heldRows += rows;
            heldChanges += changes;
            return;
        }
    }
    for (std::size_t i = 0; i < codes.size(); ++i) Show(runOf(codes[i]), numberOf(i), longer);
}

}  // namespace vorn::importer
