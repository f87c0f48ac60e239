// The front-end's menu screen: its entries, the highlighted one, and drawing.
#pragma once

#include "platform/TextScreen.h"

#include <string>

namespace vorn::frontend {

enum class MenuEntry { Import, Generate, Port, Rate, Check, Help, Quit };
inline constexpr int MenuEntryCount = 7;

struct MenuState {
    MenuEntry highlighted = MenuEntry::Import;
    int port = 2;   // 1-4
    int rate = 1;   // 1-4, the generator's rate digit
    std::string status;  // what the last tool left to say, shown under the entries
};

// Clears the screen and draws the banner, the window and every entry.
void DrawMenu(platform::TextScreen& screen, const MenuState& state);

}  // namespace vorn::frontend
