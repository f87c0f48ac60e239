/*
 * Classifies directory names by their stored bytes, case-sensitively, and builds the replacement
 * names. No state is kept here: the caller supplies the map count.
 */
#include "importer/MapMarkers.h"

#include "platform/UpperCase.h"
#include "wad/WadFormat.h"

namespace vorn::importer {

bool IsDoomTwoMarker(std::string_view storedName) { return storedName.starts_with("MAP"); }

bool RenamesMapMarker(std::string_view storedName) {
    const bool doomMarker =
        storedName.starts_with("E1M") || storedName.starts_with("E2M") || storedName.starts_with("E3M");
    // The search runs past a NUL, so "E1M1", a NUL and a leftover "D_" is not renamed.
    return doomMarker && storedName.find("D_") == std::string_view::npos;
}

bool IsLowerCaseMarker(std::string_view storedName) {
    if (IsDoomTwoMarker(storedName) || RenamesMapMarker(storedName)) return false;
    const std::string upper = platform::UpperCaseLetters(std::string(storedName));
    return IsDoomTwoMarker(upper) || RenamesMapMarker(upper);
}

std::optional<std::string> MapMarkerName(std::uint64_t mapCounter) {
    std::string name = mapCounter < 10 ? "MAP0" : "MAP";
    name += std::to_string(mapCounter);
    // 99999 still fits as "MAP99999"; 100000 would need nine characters.
    if (name.size() > wad::NameLength) return std::nullopt;
    return name;
}

}  // namespace vorn::importer
