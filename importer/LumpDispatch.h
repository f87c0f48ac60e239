// The lump dispatch: every directory entry shown, DOOM map markers renamed to
// DOOM II map names, DOOM II PWADs refused, and the lumps handed on to the
// conversions that need them.
#pragma once

#include "importer/ImportState.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vorn::importer {

// The DOOM II map name for map number `mapCounter`: "MAP01" to "MAP99", then
// "MAP100" and on, as long as the name fits 8 bytes; none past that.
std::optional<std::string> MapMarkerName(std::uint64_t mapCounter);

// Handles the 16 bytes of one directory entry that stand at `entryPosition`.
void DispatchDirectoryEntry(ImportState& state, std::span<const std::uint8_t> entryBytes,
                            std::uint64_t entryPosition);

// Renames the current entry, a map marker, in the work copy's directory.
void RenameMapMarker(ImportState& state);

// Shows the refusal of a file that cannot be imported, leaves it readable for
// two seconds (a key ends the wait), and quits.
[[noreturn]] void RefuseImport(ImportState& state);

}  // namespace vorn::importer
