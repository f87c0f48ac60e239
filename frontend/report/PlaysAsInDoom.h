// Where a DOOM map, imported, cannot play in DOOM II as it did in DOOM: the
// floors that rise by the shortest lower texture to another height, and the
// things methods 2 and 3 convert, by kind; and, where neither applies under
// method 1, that the map plays as in DOOM, within what the demo proof covers.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "frontend/report/WadSurvey.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::report {

inline constexpr std::string_view PlayHeading = "How the maps play after the import, against DOOM:";

// A map of the file the engine loads and plays after the import.
struct PlayedMap {
    std::size_t index = 0;      // in the survey's maps
    std::string place;          // as the report names it
    bool bossAsInDoom = false;  // no boss death does otherwise than in DOOM
};

// The entries of the section, none when `maps` is empty.
std::vector<std::string> PlayAgainstDoom(const WadSurvey& survey, const doom2::DoomTwoFacts& facts,
                                         const std::vector<PlayedMap>& maps);

}  // namespace vorn::report
