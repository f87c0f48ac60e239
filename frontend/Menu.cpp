#include "frontend/Menu.h"

#include "frame/FramedWindow.h"
#include "frontend/Colours.h"
#include "frontend/ToolCommands.h"
#include "modemgen/ModemCfg.h"
#include "platform/SuiteVersion.h"

namespace vorn::frontend {

namespace {

constexpr int WindowTop = 5, WindowLeft = 15, WindowBottom = 21, WindowRight = 66;
constexpr int EntryColumn = 19;
constexpr int EntryWidth = 44;

int EntryRow(MenuEntry entry) {
    constexpr int rows[] = {8, 9, 10, 12, 13, 14, 16, 17, 18};
    return rows[static_cast<int>(entry)];
}

// What fits between the IWAD entry's arrows.
constexpr std::size_t IwadNameWidth = 22;

std::string Shortened(const std::string& name) {
    return name.size() <= IwadNameWidth ? name : name.substr(0, IwadNameWidth - 3) + "...";
}

std::string EntryText(MenuEntry entry, const MenuState& state) {
    switch (entry) {
        case MenuEntry::Import:
            // Left and Right choose whether the player's original is kept beside the converted PWAD.
            return std::string("Import a DOOM PWAD, original < ") + (state.keepOriginals ? "kept" : "replaced") + " >";
        case MenuEntry::Play: return "Play a converted PWAD";
        case MenuEntry::Iwad:
            // Its name alone; a long one keeps its start, and the arrows stay inside the entry.
            return "  DOOM II IWAD  < " + Shortened(state.iwadName.empty() ? "not chosen" : state.iwadName) + " >";
        case MenuEntry::Generate: return "Generate a modem INIT string";
        case MenuEntry::Port:
            return "  Modem port  < COM" + std::to_string(state.port) + " >   IRQ " +
                   std::to_string(StandardInterrupt(state.port));
        case MenuEntry::Rate:
            return "  Modem rate  < " + std::string(modemgen::RateTexts[static_cast<std::size_t>(state.rate - 1)]) +
                   " >";
        case MenuEntry::Check: return "Check the set-up for EMM386";
        case MenuEntry::Help: return "Help";
        case MenuEntry::Quit: return "Quit to the shell";
    }
    return {};
}

std::string EntryLine(MenuEntry entry, const MenuState& state) {
    std::string text = " " + EntryText(entry, state);
    text.resize(EntryWidth, ' ');
    return text;
}

}  // namespace

std::optional<MenuHit> MenuHitAt(int row, int column, const MenuState& state) {
    for (int i = 0; i < MenuEntryCount; ++i) {
        const auto entry = static_cast<MenuEntry>(i);
        if (row != EntryRow(entry) || column < EntryColumn || column >= EntryColumn + EntryWidth) continue;
        MenuHit hit{entry};
        if (entry == MenuEntry::Port || entry == MenuEntry::Rate || entry == MenuEntry::Import ||
            entry == MenuEntry::Iwad) {
            const std::string line = EntryLine(entry, state);
            const auto at = static_cast<std::size_t>(column - EntryColumn);
            if (at == line.find('<')) hit.step = -1;
            if (at == line.rfind('>')) hit.step = 1;
        }
        return hit;
    }
    return std::nullopt;
}

void DrawMenu(platform::TextScreen& screen, const MenuState& state) {
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.Clear();
    screen.WriteLine("VORNHALDER Front-End v" + std::string(platform::SuiteVersion()));
    screen.WriteLine("Runs the VORNHALDER tools for DOOM and DOOM II.");
    frame::DrawFramedWindow(screen, WindowTop, WindowLeft, WindowBottom, WindowRight, "VORNHALDER", FrameColour,
                            WindowColour);
    screen.SetColour(HeadingColour, WindowColour);
    screen.MoveCursor(WindowTop + 1, 17);
    screen.WriteText("Choose a tool...");
    for (int i = 0; i < MenuEntryCount; ++i) {
        auto entry = static_cast<MenuEntry>(i);
        const std::string text = EntryLine(entry, state);
        if (entry == state.highlighted) {
            screen.SetColour(HighlightColour, HighlightBackground);
        } else {
            screen.SetColour(TextColour, WindowColour);
        }
        screen.MoveCursor(EntryRow(entry), EntryColumn);
        screen.WriteText(text);
    }
    screen.SetColour(HeadingColour, WindowColour);
    screen.MoveCursor(WindowBottom - 1, 17);
    screen.WriteText("Arrows choose, ENTER runs, F1 help, ESC quits");
    if (!state.status.empty()) {
        screen.SetColour(StatusColour, WindowColour);
        screen.MoveCursor(WindowBottom - 2, 17);
        screen.WriteText(state.status.substr(0, WindowRight - 17 - 1));
    }
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.MoveCursor(23, 1);
}

}  // namespace vorn::frontend
