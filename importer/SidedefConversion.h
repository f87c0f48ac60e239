// The sidedef pass: wall texture names replaced from the substitution table.
#pragma once

#include "importer/ImportState.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorn::importer {

// Methods 1 and 2 (any method text but exactly "3") protect the textures of
// the SupportedTextureList.
bool ProtectsSupportedTextures(std::string_view methodText);

enum class SubstitutionOutcome {
    Protected,  // the entry's oldName is on the list and the method protects it
    Unchanged,  // the entry's newName is empty
    Replaced,   // the slot now holds the entry's newName
};

// Called for every entry that matches, with its number (1 to 286), after the
// slot has been changed.
using SubstitutionReport = std::function<void(std::size_t entryNumber, SubstitutionOutcome outcome)>;

// Runs entries 1 to 286 over one upper-cased 8-byte slot name: every entry
// whose oldName begins the name as it stands is compared, so a later entry sees
// what an earlier one made of it, and no entry is tried twice.
void ApplySubstitutions(const SubstitutionTable& table, bool protectSupported, std::string& slotName,
                        const SubstitutionReport& report);

// Converts the current entry's SIDEDEFS lump, reporting every comparison on
// the panel and every replacement in the log.
void ConvertSidedefTextures(ImportState& state);

}  // namespace vorn::importer
