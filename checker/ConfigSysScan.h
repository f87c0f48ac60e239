// The scan of the current drive's CONFIG.SYS for an active EMM386 memory
// manager, and the warning that tells the user how to switch it off.
#pragma once

#include "platform/Pc.h"

#include <string_view>

namespace vorn::checker {

inline constexpr std::string_view ConfigSysPath = "\\config.sys";
inline constexpr int ConfigSysScanLines = 100;
inline constexpr std::string_view NotFoundMessage = "CONFIG.SYS not found!";

// Reads at most the first 100 lines of \config.sys under the drive root (found
// ignoring letter case). The first line holding "EMM386" in any letter case
// decides: without "REM" anywhere in it the warning is shown and Enter awaited.
// Any DosError on the way ends the scan with the not-found message on row 2 of
// a screen cleared to 7 on 0. Always returns normally; never writes the file.
void ScanConfigSys(platform::Pc& pc);

// The red "EMM386.EXE" window with its text and the confirmation prompt on
// row 18; returns after Enter, leaving the window on the screen.
void ShowEmm386Warning(platform::Pc& pc);

}  // namespace vorn::checker
