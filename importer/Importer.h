// VORNPWI's entry routine: the whole run from the launch guard to the end.
#pragma once

#include "platform/Pc.h"

namespace vorn::importer {

// Runs the importer on `pc`. Ends through platform::EndProgram on a quit or a
// refusal; a failure outside the file dialogue's trap unwinds as DosError to
// the fatal report.
void RunImporter(platform::Pc& pc);

}  // namespace vorn::importer
