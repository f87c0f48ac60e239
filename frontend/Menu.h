// The front-end's menu screen: its entries, the highlighted one, and drawing.
#pragma once

#include "platform/TextScreen.h"

#include <optional>
#include <string>

namespace vorn::frontend {

enum class MenuEntry { Import, Play, Iwad, Generate, Port, Rate, Check, Help, Quit };
inline constexpr int MenuEntryCount = 9;

struct MenuState {
    MenuEntry highlighted = MenuEntry::Import;
    int port = 2;               // 1-4
    int rate = 1;               // 1-4, the generator's rate digit
    bool keepOriginals = true;  // an import keeps the player's original beside the converted PWAD
    std::string iwadName;       // the kept IWAD's file name, as the screen shows it; empty: none kept
    std::string status;         // what the last tool left to say, shown under the entries
};

// Clears the screen and draws the banner, the window and every entry.
void DrawMenu(platform::TextScreen& screen, const MenuState& state);

// What a click at (row, column) on the drawn menu hits: an entry, and for the
// choices (the import's original, the IWAD, port, rate) -1 on its "<", +1 on its ">", 0 elsewhere on the entry.
struct MenuHit {
    MenuEntry entry;
    int step = 0;
};
std::optional<MenuHit> MenuHitAt(int row, int column, const MenuState& state);

}  // namespace vorn::frontend
