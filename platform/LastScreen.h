// The report a program leaves for the program that started it: the last
// screen that showed any text, so that the parent can say how it ended.
#pragma once

#include "platform/TextScreen.h"

#include <string>
#include <vector>

namespace vorn::platform {

// The environment setting that names the file for the report. A program that
// has it set leaves its last screen there instead of on the terminal.
inline constexpr const char* LastScreenSetting = "VORN_LAST_SCREEN";

// The rows of the screen, or, when it shows no text, the rows it held before
// it was last cleared: 25 rows of 80 code page 437 bytes, each ended by CR LF.
std::string LastScreenReport(const TextScreen& screen);

// The 25 rows of a report, each 80 bytes; empty when `report` is not one.
std::vector<std::string> ReadLastScreenReport(const std::string& report);

}  // namespace vorn::platform
