// The message panel of the working screen (rows 7 to 22 from column 12): the
// importer's messages, one a row, blanked every 16. A pass shows its rows by
// the million, faster than anyone can look, so while it holds the panel and
// nobody looks between two changes, the panel keeps only the facts of the last
// sixteen rows and counts the rest; Settle draws them as showing each in turn
// would have left the screen, and counts every change they made.
#pragma once

#include "platform/TextScreen.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn::importer {

inline constexpr int PanelFirstRow = 7;
inline constexpr int PanelRows = 16;
inline constexpr int PanelColumn = 12;
inline constexpr int PanelWidth = 56;

// What a row says, as facts: `tell` writes the whole row's text from them,
// the same each time, reading `source` beside them, so that a row blanked
// unseen is never built. The text comes in parts, each in its own colour.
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
    std::array<platform::PcColour, 4> colour{};
    std::uint8_t parts = 1;
    // The last part ends with a line end.
    bool endsLine = false;

    std::size_t Length() const { return partEnd[parts - 1]; }
    // The screen changes showing it makes: one for each part written, an
    // empty one too when it ends the line.
    std::uint64_t Changes() const {
        std::uint64_t changes = 0;
        for (int k = 0, from = 0; k < parts; from = partEnd[k++]) {
            changes += partEnd[k] > from || (k == parts - 1 && endsLine);
        }
        return changes;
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
    // Shows the row `facts` tell as Show would show its first part and the
    // screen's WriteText its further ones (WriteLine the last, when the facts
    // end the line), each in its colour, leaving the foreground at the last's.
    // While the panel holds, the row is only kept.
    void Show(const RowFacts& facts);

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
    // The panel row the next message goes to, blanking the panel after the 16th.
    int NextRow();
    void ShowNow(const RowFacts& facts);
    void SettleNow();

    platform::TextScreen& screen;
    int row = 0;
    bool holding = false;
    // The held rows: how many, the changes they make, and the last sixteen's
    // facts, row n at n % PanelRows.
    std::uint64_t heldRows = 0;
    std::uint64_t heldChanges = 0;
    std::array<RowFacts, PanelRows> held{};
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

// Inline, since a pass calls it for every record.
inline void MessagePanel::Show(const RowFacts& facts) {
    // Held only when the row fits the panel, so that it wraps nothing, and
    // shows a first part, so that it moves the cursor as a write would.
    if (holding && facts.partEnd[0] > 0 && facts.Length() <= PanelWidth) {
        held[heldRows++ % PanelRows] = facts;
        heldChanges += facts.Changes();
        screen.SetForeground(facts.colour[facts.parts - 1]);
        return;
    }
    Settle();
    ShowNow(facts);
}

}  // namespace vorn::importer
