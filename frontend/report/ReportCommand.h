// The conversion report of one file, for `vornhalder --report PWAD` and for
// the front-end's window after an import.
#pragma once

#include "frontend/report/ConversionReport.h"
#include "platform/FileSystem.h"

#include <functional>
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

// What the caller, a floor above, gives the report command.
struct ReportContext {
    // The IWAD the front-end keeps; empty: none, and DOOM II's shipped lists.
    std::string keptIwad;
    // The line that plays `pwad` under `iwad` (empty: none named), printed
    // last; none when not given or empty.
    std::function<std::string(const std::string& iwad, const std::string& pwad)> playLine;
};

// `arguments` are those behind --report: [--iwad IWAD] PWAD. Judges against
// the IWAD named, else the kept one, else the shipped lists. Prints the
// report to `out` and returns its exit status; a file that is no WAD, an
// IWAD that is none of DOOM II's, or a wrong command line, is told on `err`
// with status NotReadable.
int RunReportCommand(const std::vector<std::string>& arguments, const std::string& dataDirectory, std::ostream& out,
                     std::ostream& err, const ReportContext& context = {});

}  // namespace vorn::report
