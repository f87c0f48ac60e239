// The sidedef pass: wall texture names replaced from the substitution table.
#pragma once

#include "importer/LumpPass.h"
#include "importer/SubstitutionData.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::importer {

// The 8 bytes of a name read as one number, a to z upper-cased as
// platform::UpperCaseLetter does and every other byte left as it is.
std::uint64_t UpperCaseNameBytes(std::uint64_t bytes);

// Methods 1 and 2 (any method text but exactly "3") protect the textures of
// the SupportedTextureList.
bool ProtectsSupportedTextures(std::string_view methodText);

enum class SubstitutionOutcome {
    Protected,  // the entry's oldName is on the list and the method protects it
    Unchanged,  // the entry's newName is empty
    Replaced,   // the slot now holds the entry's newName
};

struct SubstitutionMatch {
    std::size_t entryNumber;  // 1 to 286
    SubstitutionOutcome outcome;
};

// The entries that met one slot name, in order, and the name they left.
struct SubstitutionRun {
    std::vector<SubstitutionMatch> matches;
    std::string slotName;
};

// Runs entries 1 to 286 over one upper-cased 8-byte slot name: every entry
// whose oldName begins the name as it stands is compared, so a later entry sees
// what an earlier one made of it, and no entry is tried twice.
SubstitutionRun ApplySubstitutions(const SubstitutionTable& table, bool protectSupported, std::string slotName);

// What the sidedef pass learns of the names it meets, kept from one lump to
// the next: the maps of a PWAD name the same textures over and over. It holds
// for one table, one protection and one panel; met with others, it starts anew.
class SidedefNames {
public:
    SidedefNames();
    ~SidedefNames();
    SidedefNames(const SidedefNames&) = delete;
    SidedefNames& operator=(const SidedefNames&) = delete;

    struct Known;
    std::unique_ptr<Known> known;
};

// Converts the entry's SIDEDEFS lump, reporting every comparison on the panel
// and every replacement in the log. Returns whether the work copy counts as
// changed: any slot that met an entry it does not protect, even one whose
// newName is empty.
bool ConvertSidedefTextures(LumpPass& pass, const SubstitutionTable& table, bool protectSupported, SidedefNames& names);
// The same, learning afresh for this lump alone.
bool ConvertSidedefTextures(LumpPass& pass, const SubstitutionTable& table, bool protectSupported);

}  // namespace vorn::importer
