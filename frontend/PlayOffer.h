// The menu's "Play a converted PWAD": asks for the PWAD, then starts the
// DOOM II engine on it where a display is there, and otherwise says why not
// and gives the command that plays it.
#pragma once

#include "frontend/ToolOutcome.h"
#include "platform/Pc.h"

#include <optional>
#include <string>

namespace vorn::frontend {

// What the game is played with.
struct PlaySetup {
    std::string engine;         // as the play line shows it (FindEngine); empty: none found
    std::string engineProgram;  // the program to start; empty: none
    std::string iwad;           // the IWAD it runs on; empty: none found
};

// How it went: for the status window, and the line under the menu's entries.
struct PlayResult {
    std::optional<ToolOutcome> window;  // none: nothing was played or said
    std::string status;
};

// Asks for the PWAD in a window of its own, ENTER taking `suggested` (the
// last file converted, if any), and plays it or says why it cannot.
PlayResult OfferPlay(platform::Pc& pc, const PlaySetup& setup, const std::string& suggested);

// A display the engine can open its window on: DISPLAY or WAYLAND_DISPLAY is set.
bool DisplayThere(const platform::Settings& settings);

}  // namespace vorn::frontend
