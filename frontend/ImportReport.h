// The conversion report after an import from the menu: the front-end asks
// which file VORNPWI converted (VORNPWI tells nobody the path it was given)
// and shows that file's report in a paged window.
#pragma once

#include "frontend/ToolOutcome.h"
#include "platform/Pc.h"

#include <functional>
#include <string>
#include <vector>

namespace vorn::frontend {

// Runs `runImporter` and returns how it ended. When the run wrote the
// import log, so that an import took place, asks for the converted file and
// pages through its report before the menu comes back; ENTER alone skips it.
ToolOutcome ImportWithReport(platform::Pc& pc, const std::string& dataDirectory,
                             const std::function<ToolOutcome()>& runImporter);

// The paged window: PgDn, Down, Space or ENTER a page on, PgUp or Up a page
// back, Home and End; ESC, or ENTER on the last page, closes it.
void ShowReportPages(platform::Pc& pc, const std::vector<std::string>& lines);

}  // namespace vorn::frontend
