// The report a program leaves for the program that started it: the last
// screen that showed any text, so that the parent can say how it ended, and
// the files the run replaced, so that it knows which file a tool converted.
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
// Then one line "Replaced PATH" for each of `replacedFiles`, ended the same
// way; a path that holds a CR or LF is left out, since it could not be read back.
std::string LastScreenReport(const TextScreen& screen, const std::vector<std::string>& replacedFiles = {});

struct LastScreenReportData {
    std::vector<std::string> rows;           // 25 of 80 bytes; empty when the report is not one
    std::vector<std::string> replacedFiles;  // absolute paths
};

LastScreenReportData ReadLastScreenReport(const std::string& report);

}  // namespace vorn::platform
