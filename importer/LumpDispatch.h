// The lump dispatch: every directory entry shown, DOOM map markers renamed to
// DOOM II map names, DOOM II PWADs refused, and the lumps handed on to the
// conversions that need them, each with only its own context.
#pragma once

#include "importer/ImportState.h"
#include "importer/LumpPass.h"
#include "importer/SidedefConversion.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vorn::importer {

class MessagePanel;
struct SubstitutionTable;
struct ThingDialogue;

class LumpDispatcher {
public:
    LumpDispatcher(ImportState& state, MessagePanel& panel, ThingDialogue& things,
                   const SubstitutionTable& substitutions)
        : state(state), panel(panel), things(things), substitutions(substitutions) {}

    // Handles the 16 bytes of one directory entry that stand at `entryPosition`.
    void Dispatch(std::span<const std::uint8_t> entryBytes, std::uint64_t entryPosition);

private:
    // Renames the entry, a map marker, in the work copy's directory, and counts the map.
    void RenameMapMarker();

    ImportState& state;
    MessagePanel& panel;
    ThingDialogue& things;
    const SubstitutionTable& substitutions;
    // The texture names the SIDEDEFS lumps met so far, and what the table made of them.
    SidedefNames sidedefNames;
    CurrentEntry entry;
};

// Shows the refusal of a file that cannot be imported, leaves it readable for
// two seconds (a key ends the wait), and quits.
[[noreturn]] void RefuseImport(ImportState& state);

}  // namespace vorn::importer
