// The lump dispatch: every directory entry shown, DOOM map markers renamed to
// DOOM II map names, DOOM II PWADs refused, and the lumps handed on to the
// conversions that need them.
#pragma once

#include "importer/ImportState.h"
#include "wad/WadFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn::importer {

class MessagePanel;
struct SubstitutionTable;
struct ThingDialogue;

// The directory entry being dispatched: its 16 bytes as stored, where they
// stand, and the two numbers they hold.
struct CurrentEntry {
    std::uint64_t entryPosition = 0;
    std::array<std::uint8_t, wad::DirectoryEntry::Size> bytes{};
    std::uint32_t lumpOffset = 0;
    std::uint32_t lumpSize = 0;

    // The 8 name bytes as stored, NULs included.
    std::string_view LumpName() const {
        return {reinterpret_cast<const char*>(bytes.data()) + wad::DirectoryEntry::LumpName.offset,
                wad::DirectoryEntry::LumpName.size};
    }
};

// The parts of the import the dispatch hands on to the passes.
struct ImportSteps {
    ImportState& state;
    MessagePanel& panel;
    ThingDialogue& things;
    const SubstitutionTable& substitutions;
    CurrentEntry entry;
};

// The DOOM II map name for map number `mapCounter`: "MAP01" to "MAP99", then
// "MAP100" and on, as long as the name fits 8 bytes; none past that.
std::optional<std::string> MapMarkerName(std::uint64_t mapCounter);

// Handles the 16 bytes of one directory entry that stand at `entryPosition`.
void DispatchDirectoryEntry(ImportSteps& steps, std::span<const std::uint8_t> entryBytes,
                            std::uint64_t entryPosition);

// Renames `entry`, a map marker, in the work copy's directory, and counts the map.
void RenameMapMarker(ImportState& state, MessagePanel& panel, CurrentEntry& entry);

// Shows the refusal of a file that cannot be imported, leaves it readable for
// two seconds (a key ends the wait), and quits.
[[noreturn]] void RefuseImport(ImportState& state);

}  // namespace vorn::importer
