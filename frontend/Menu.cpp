#include "frontend/Menu.h"

#include "frame/FramedWindow.h"
#include "frontend/ToolCommands.h"

namespace vorn::frontend {

namespace {

constexpr int WindowTop = 5, WindowLeft = 15, WindowBottom = 20, WindowRight = 66;
constexpr int EntryColumn = 19;
constexpr int EntryWidth = 44;

int EntryRow(MenuEntry entry) {
    constexpr int rows[] = {8, 10, 11, 12, 14, 16, 17};
    return rows[static_cast<int>(entry)];
}

std::string EntryText(MenuEntry entry, const MenuState& state) {
    switch (entry) {
        case MenuEntry::Import: return "Import a DOOM PWAD for DOOM II";
        case MenuEntry::Generate: return "Generate a modem INIT string";
        case MenuEntry::Port:
            return "  Modem port  < COM" + std::to_string(state.port) + " >   IRQ " +
                   std::to_string(StandardInterrupt(state.port));
        case MenuEntry::Rate: return "  Modem rate  < " + std::string(RateTexts[state.rate - 1]) + " >";
        case MenuEntry::Check: return "Check the set-up for EMM386";
        case MenuEntry::Help: return "Help";
        case MenuEntry::Quit: return "Quit to the shell";
    }
    return {};
}

}  // namespace

void DrawMenu(platform::TextScreen& screen, const MenuState& state) {
    screen.SetColour(7, 0);
    screen.Clear();
    screen.WriteLine("VORNHALDER Front-End v1.1");
    screen.WriteLine("Runs the VORNHALDER tools for DOOM and DOOM II.");
    frame::DrawFramedWindow(screen, WindowTop, WindowLeft, WindowBottom, WindowRight, "VORNHALDER", 15, 1);
    screen.SetColour(14, 1);
    screen.MoveCursor(WindowTop + 1, 17);
    screen.WriteText("Choose a tool...");
    for (int i = 0; i < MenuEntryCount; ++i) {
        auto entry = static_cast<MenuEntry>(i);
        std::string text = " " + EntryText(entry, state);
        text.resize(EntryWidth, ' ');
        if (entry == state.highlighted) {
            screen.SetColour(0, 7);
        } else {
            screen.SetColour(7, 1);
        }
        screen.MoveCursor(EntryRow(entry), EntryColumn);
        screen.WriteText(text);
    }
    screen.SetColour(14, 1);
    screen.MoveCursor(WindowBottom - 1, 17);
    screen.WriteText("Arrows choose, ENTER runs, F1 help, ESC quits");
    if (!state.status.empty()) {
        screen.SetColour(15, 1);
        screen.MoveCursor(WindowBottom - 2, 17);
        screen.WriteText(state.status.substr(0, WindowRight - 17 - 1));
    }
    screen.SetColour(7, 0);
    screen.MoveCursor(23, 1);
}

}  // namespace vorn::frontend
