// The DOOM II map slot each map of a WAD takes: its own MAPnn, or for a DOOM
// PWAD the one the importer's renaming gives it.
#pragma once

#include "wad/WadDirectory.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorn::doom2 {

// A file with a MAP name, in any letter case, is in DOOM II form: the
// importer would refuse it, and the engine reads its markers as they are,
// finding a lump's name in any letter case (a lower-case map01 loads as MAP01).
bool IsDoomTwoForm(const wad::WadDirectory& directory);

// A DOOM file with a map marker in lower case, which the importer refuses
// (importer::IsLowerCaseMarker): none of its maps takes a slot.
bool HoldsLowerCaseMarker(const wad::WadDirectory& directory);

// The slot of the map whose marker is each of `markers` (directory indexes),
// in the same order; none for a map the engine never finds by a slot's name
// (E4M1, or an ExMy in a DOOM II file). A DOOM PWAD's markers take the slots
// the importer's own rule gives them.
std::vector<std::optional<int>> MapSlots(const wad::WadDirectory& directory, const std::vector<std::size_t>& markers);

// "MAP01" ... "MAP99", "MAP100": the name the engine looks a slot up by.
std::string SlotName(int slot);

}  // namespace vorn::doom2
