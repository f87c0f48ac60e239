// An archive typed at the importer's prompt from the menu: VORNPWI refuses
// it, and the front-end offers to take its WADs out beside it, to be imported
// one by one as any other PWAD.
#pragma once

#include "platform/Pc.h"

#include <string>
#include <vector>

namespace vorn::frontend {

// Asks whether to take the WADs of the archive at `archivePath` out (Y or N,
// ESC is N), takes them out, and shows what came out or why nothing did until
// ENTER. The WADs' paths, as the importer's prompt takes them; none when the
// player said no or nothing came out.
std::vector<std::string> OfferArchiveImport(platform::Pc& pc, const std::string& archivePath);

}  // namespace vorn::frontend
