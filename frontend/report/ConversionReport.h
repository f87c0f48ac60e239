// The conversion report: what a DOOM II engine will make of each map of a
// WAD, as lines of text for standard output or the front-end's window.
#pragma once

#include "frontend/report/DoomTwoFacts.h"
#include "frontend/report/WadSurvey.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::report {

// Lines are kept within this many columns, to fit the report window.
inline constexpr std::size_t ReportWidth = 74;

struct ConversionReport {
    std::vector<std::string> lines;
    // Something will stop the engine: a wall texture it lacks on a map it
    // can load, or a slot past the last with music. Warnings do not count.
    bool engineStops = false;
};

ConversionReport BuildConversionReport(const WadSurvey& survey, const DoomTwoFacts& facts, std::string_view fileName);

// The report of a file that cannot be read as a WAD: one line saying why.
std::string UnreadableLine(std::string_view fileName, std::string_view why);

}  // namespace vorn::report
