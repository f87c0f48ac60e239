// The conversion report after an import from the menu: VORNPWI's report to
// its parent names the file it replaced, and the front-end shows that file's
// report in a paged window.
#pragma once

#include "frontend/ToolOutcome.h"
#include "platform/Pc.h"

#include <functional>
#include <string>
#include <vector>

namespace vorn::frontend {

// Runs `runImporter` and returns how it ended. When the run replaced a file
// (the PWAD, converted), pages through that file's report before the menu
// comes back; a refusal, an abort or a PWAD left as it was shows none.
ToolOutcome ImportWithReport(platform::Pc& pc, const std::string& dataDirectory,
                             const std::function<ToolOutcome()>& runImporter);

// The paged window: PgDn, Down, Space or ENTER a page on, PgUp or Up a page
// back, Home and End; ESC, or ENTER on the last page, closes it.
void ShowReportPages(platform::Pc& pc, const std::vector<std::string>& lines);

}  // namespace vorn::frontend
