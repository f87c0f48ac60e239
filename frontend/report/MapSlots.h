// The DOOM II map slot each map of a WAD takes: its own MAPnn, or for a DOOM
// PWAD the one the importer's renaming gives it.
#pragma once

#include "frontend/report/WadSurvey.h"

#include <optional>
#include <string>
#include <vector>

namespace vorn::report {

// A file with a MAP name is in DOOM II form: the importer would refuse it and
// the engine reads its markers as they are.
bool IsDoomTwoForm(const WadSurvey& survey);

// The slot of each of survey.maps, in the same order; none for a map the
// engine never finds by a slot's name (E4M1, or an ExMy in a DOOM II file).
std::vector<std::optional<int>> MapSlots(const WadSurvey& survey);

// "MAP01" ... "MAP99", "MAP100": the name the engine looks a slot up by.
std::string SlotName(int slot);

}  // namespace vorn::report
