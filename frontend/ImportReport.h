// The conversion report after an import from the menu: VORNPWI's report to
// its parent names the file it replaced, and the front-end shows that file's
// report in a paged window.
#pragma once

#include "frontend/TextureMergeOffer.h"
#include "frontend/ToolOutcome.h"
#include "platform/Pc.h"

#include <string>
#include <vector>

namespace vorn::frontend {

// After VORNPWI's run: when it replaced a file (the PWAD, converted), pages
// through that file's report; a refusal, an abort or a PWAD left as it was
// shows none. Returns its verdict: what of the file's own lumps stops DOOM II
// and the texture merge mends, if anything, and whether the report ends in a
// stop (a report that cannot be made, or of no file, ends in none).
ImportVerdict ShowImportReport(platform::Pc& pc, const std::string& dataDirectory, const ToolOutcome& importer);

// The report on a PWAD the importer refused (one made for DOOM II already),
// judged as ShowImportReport judges: its lines, and whether they name the
// texture merge as the fix; an unreadable file's report names none.
struct RefusedFileReport {
    std::vector<std::string> lines;
    MergeMends mends = MergeMends::Nothing;
};
RefusedFileReport ReportOnRefusedFile(platform::Pc& pc, const std::string& dataDirectory, const std::string& path);

// The paged window: PgDn, Down, Space or ENTER a page on, PgUp or Up a page
// back, Home and End; ESC, or ENTER on the last page, closes it.
void ShowReportPages(platform::Pc& pc, const std::vector<std::string>& lines);

}  // namespace vorn::frontend
