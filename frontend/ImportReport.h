// The conversion report after an import from the menu: VORNPWI's report to
// its parent names the file it replaced, and the front-end shows that file's
// report in a paged window.
#pragma once

#include "frontend/ToolOutcome.h"
#include "platform/Pc.h"

#include <string>
#include <vector>

namespace vorn::frontend {

// After VORNPWI's run: when it replaced a file (the PWAD, converted), pages
// through that file's report; a refusal, an abort or a PWAD left as it was
// shows none. True when the report found that the file's own texture lumps
// lack textures DOOM II needs, which the texture merge mends.
bool ShowImportReport(platform::Pc& pc, const std::string& dataDirectory, const ToolOutcome& importer);

// The paged window: PgDn, Down, Space or ENTER a page on, PgUp or Up a page
// back, Home and End; ESC, or ENTER on the last page, closes it.
void ShowReportPages(platform::Pc& pc, const std::vector<std::string>& lines);

}  // namespace vorn::frontend
