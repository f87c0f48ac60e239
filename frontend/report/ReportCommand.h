// The conversion report of one file, for `vornhalder --report PWAD` and for
// the front-end's window after an import.
#pragma once

#include "frontend/report/ConversionReport.h"
#include "platform/FileSystem.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::report {

inline constexpr std::string_view ReportOption = "--report";

// Exit statuses of the report.
inline constexpr int EveryMapLoads = 0;
inline constexpr int EngineStops = 1;
inline constexpr int NotReadable = 2;  // also: the report could not be written
inline constexpr int Refused = 1;      // an IWAD, which VORNPWI refuses

struct FileReport {
    ConversionReport report;
    bool readable = false;  // false: report.lines says why the file is no WAD
};

// The report on the file at `path`, headed by `shownName` (safe to show), or
// by the path through SafeText when it is empty.
FileReport ReportOnFile(platform::FileSystem& files, const std::string& path, const DoomTwoFacts& facts,
                        std::string_view shownName = {});

// `arguments` are those behind --report: the one PWAD. Prints the report to
// `out` and returns its exit status; a file that is no WAD, or a wrong
// command line, is told on `err` with status NotReadable.
int RunReportCommand(const std::vector<std::string>& arguments, const std::string& dataDirectory, std::ostream& out,
                     std::ostream& err);

}  // namespace vorn::report
