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
// platform::UpperCaseLetter does and every other byte left as it is. Inline:
// the sidedef pass calls it for every slot.
inline std::uint64_t UpperCaseNameBytes(std::uint64_t bytes) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    // Each byte's low seven bits, raised so that the high bit tells whether
    // they reach 'a', and whether they pass 'z'; no sum carries into the next byte.
    const std::uint64_t low = bytes & ~HighBits;
    const std::uint64_t fromA = low + (0x80 - 'a') * Ones;
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * Ones;
    const std::uint64_t lower = fromA & ~pastZ & ~bytes & HighBits;
    return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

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

// The name the import leaves in a slot that holds `name` (upper case, without
// its NULs), up to its first NUL: what a report predicts of a name.
std::string ImportedSlotName(const SubstitutionTable& table, bool protectSupported, const std::string& name);

// What the sidedef pass learns of the names it meets, kept from one lump to
// the next: the maps of a PWAD name the same textures over and over. It holds
// for one table and one protection; met with others, it starts anew.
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
