// VORNCHK, the set-up checker: one straight run from the launch guard to the
// rewritten parameter file.
#pragma once

#include "platform/Pc.h"

namespace vorn::checker {

// Launch guard, vornparm.dat read, CONFIG.SYS scanned, vornparm.dat written
// back. A missing or short parameter file raises DosError before CONFIG.SYS is
// opened; the screen is left as the scan left it.
void RunChecker(platform::Pc& pc);

}  // namespace vorn::checker
