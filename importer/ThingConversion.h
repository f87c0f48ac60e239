// The thing dialogue and the thing pass: 17 DOOM thing types that get their
// DOOM II type, on the selection the user chooses.
#pragma once

#include "importer/LumpPass.h"
#include "platform/Pc.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::importer {

struct ThingKind {
    std::string_view key;   // the type's hex text, "&H" and four digits
    std::string_view name;  // as the panel shows it
    int replacement;        // the DOOM II type, or NoReplacement
};

inline constexpr int NoReplacement = -1;

// 96 rows, ordered by key.
inline constexpr std::size_t ThingKindCount = 96;
extern const std::array<ThingKind, ThingKindCount> ThingTable;

// The row whose key is `hexText`, or none for a type outside the table.
std::optional<ThingKind> FindThingKind(std::string_view hexText);
// The row of thing type `type`, the number whose hex text is the row's key.
const ThingKind* FindThingKind(std::uint32_t type);

// The thing dialogue's answers and the counters of convertible things that
// choices 1 to 3 select by.
struct ThingDialogue {
    double choice = 0;  // 1 odd, 2 even, 3 every conversionIndex-th, 4 none
    double conversionIndex = 0;
    std::uint64_t lumpThingCount = 0;  // convertible things so far in this lump
    std::uint64_t runThingCount = 0;   // and since the last one choice 3 converted
};

// Whether the convertible thing just counted is converted: by the parity of
// lumpThingCount for choices 1 and 2; for choice 3 when runThingCount has
// reached conversionIndex, which starts runThingCount again from 0. Inline:
// the pass asks for every convertible thing.
inline bool ThingSelected(ThingDialogue& dialogue) {
    if (dialogue.choice == 1) return dialogue.lumpThingCount % 2 == 1;
    if (dialogue.choice == 2) return dialogue.lumpThingCount % 2 == 0;
    if (dialogue.choice == 3) {
        if (static_cast<double>(dialogue.runThingCount) != dialogue.conversionIndex) return false;
        dialogue.runThingCount = 0;
        return true;
    }
    return false;
}

// The dialogue in its own window: sets choice (1 to 4) and, for choice 3,
// conversionIndex (at least 1). Replies out of range are asked for again.
void ChooseThingConversion(platform::Pc& pc, ThingDialogue& dialogue);

// Converts the entry's THINGS lump by the choice made: every thing is named on
// the panel, unknown types are logged. Returns whether the work copy counts as
// changed: any convertible thing met, converted or not.
bool ConvertThings(LumpPass& pass, ThingDialogue& dialogue);

}  // namespace vorn::importer
