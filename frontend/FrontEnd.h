// The front-end stand-in: a menu that runs the tools as child programs.
#pragma once

#include "platform/Pc.h"

#include <optional>
#include <string>
#include <vector>

namespace vorn::frontend {

struct FrontEndPaths {
    std::string programDirectory;  // where vornpwi, vorngen ... are
    std::string dataDirectory;     // where vornpwi.dat and vornhald.hlp ship
    // Where the line that plays a converted PWAD finds its engine (a PATH
    // value; /usr/games is looked in besides) and the IWAD (the merge offer's
    // places); nullopt: PATH, and Debian's places.
    std::optional<std::string> engineSearchPath = std::nullopt;
    std::optional<std::vector<std::string>> iwadPlaces = std::nullopt;
};

// Runs the menu until Quit or Esc; pc.children must be set.
void RunFrontEnd(platform::Pc& pc, const FrontEndPaths& paths);

// The program's entry: paths from its own location and VORN_DATA_DIR.
void RunFrontEndProgram(platform::Pc& pc);

}  // namespace vorn::frontend
