// The importer's renaming of map markers, as a rule the conversion report can
// predict it by: which entries it refuses, which it renames, and to what.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::importer {

// `storedName` is an entry's 8 name bytes as stored, NULs and what follows
// them included, as the dispatch compares them.

// A name of DOOM II's form: the importer refuses the file that holds one.
bool IsDoomTwoMarker(std::string_view storedName);

// A map marker stored with a lower-case letter: one that, upper-cased, is of
// DOOM II's form or one the importer renames. DOOM looks its maps up in
// capitals and never finds such a marker, and the importer, comparing the
// stored bytes, would pass it over and leave its map unconverted: it refuses
// the file, as it refuses DOOM II's. (A DOOM II engine that compares names
// in any letter case, as the engine tests run, does load a lower-case MAP01.)
bool IsLowerCaseMarker(std::string_view storedName);

// A marker of DOOM's episodes 1 to 3 that the importer renames: E1M, E2M or
// E3M first, and no "D_" among the 8 bytes.
bool RenamesMapMarker(std::string_view storedName);

// The DOOM II map name for map number `mapCounter`: "MAP01" to "MAP99", then
// "MAP100" and on, as long as the name fits 8 bytes; none past that, where
// the marker keeps its own name and the count stops.
std::optional<std::string> MapMarkerName(std::uint64_t mapCounter);

}  // namespace vorn::importer
