// The front-end stand-in: a menu that runs the tools as child programs.
#pragma once

#include "platform/Pc.h"

#include <string>

namespace vorn::frontend {

struct FrontEndPaths {
    std::string programDirectory;  // where vornpwi, vorngen ... are
    std::string dataDirectory;     // where vornpwi.dat and vornhald.hlp ship
};

// Runs the menu until Quit or Esc; pc.children must be set.
void RunFrontEnd(platform::Pc& pc, const FrontEndPaths& paths);

// The program's entry: paths from its own location and VORN_DATA_DIR.
void RunFrontEndProgram(platform::Pc& pc);

}  // namespace vorn::frontend
