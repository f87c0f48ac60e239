// The report a program leaves for the program that started it: the last
// screen that showed any text, so that the parent can say how it ended, and
// what the run did with the user's files: which it replaced (the file a tool
// converted), which original it kept beside one, which file it refused.
#pragma once

#include "platform/FileSystem.h"
#include "platform/TextScreen.h"

#include <string>
#include <vector>

namespace vorn::platform {

// The environment setting that names the file for the report. A program that
// has it set leaves its last screen there instead of on the terminal.
inline constexpr const char* LastScreenSetting = "VORN_LAST_SCREEN";

// The files a run tells its parent of, by absolute path.
struct ReportedFiles {
    std::vector<std::string> replaced;  // "Replaced PATH": in the order replaced
    std::vector<std::string> kept;      // "Kept PATH": the original of a replaced file, kept beside it
    std::vector<std::string> refused;   // "Refused PATH": a file given to the tool that it would not take
};

// What `files` noted of this run.
ReportedFiles ReportedFilesOf(const FileSystem& files);

// The rows of the screen, or, when it shows no text, the rows it held before
// it was last cleared: 25 rows of 80 code page 437 bytes, each ended by CR LF.
// Then one labelled line for each of the reported files, ended the same way:
// the replaced, the kept, the refused; a path that holds a CR or LF is left
// out, since it could not be read back.
std::string LastScreenReport(const TextScreen& screen, const ReportedFiles& files = {});

struct LastScreenReportData {
    std::vector<std::string> rows;  // 25 of 80 bytes; empty when the report is not one
    ReportedFiles files;
};

LastScreenReportData ReadLastScreenReport(const std::string& report);

}  // namespace vorn::platform
