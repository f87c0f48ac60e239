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
#include <type_traits>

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

// The choice as the pass decides by it, told apart once for a lump rather
// than for every thing: by parity (1 odd, 2 even), every `every`-th (3; 0
// for an index no count reaches, one that is not a whole number), or none.
struct ThingSelection {
    enum class Rule : std::uint8_t { Odd, Even, EveryNth, None };
    Rule rule = Rule::None;
    std::uint64_t every = 0;

    static ThingSelection Of(const ThingDialogue& dialogue) {
        if (dialogue.choice == 1) return {Rule::Odd};
        if (dialogue.choice == 2) return {Rule::Even};
        if (dialogue.choice != 3) return {Rule::None};
        // A count below 2^53 equals the index as a double only where the index is that whole number.
        const double index = dialogue.conversionIndex;
        const bool whole =
            index >= 1 && index < 9007199254740992.0 && index == static_cast<double>(static_cast<std::uint64_t>(index));
        return {Rule::EveryNth, whole ? static_cast<std::uint64_t>(index) : 0};
    }
    // Whether the convertible thing just counted is converted: by the parity
    // of lumpThingCount for choices 1 and 2; for choice 3 when runThingCount
    // has reached conversionIndex, which starts runThingCount again from 0.
    // By a rule known where it is asked, for a pass that decides a block of
    // things by one rule.
    template <Rule By>
    bool SelectedBy(ThingDialogue& dialogue) const {
        if constexpr (By == Rule::Odd) return dialogue.lumpThingCount % 2 == 1;
        if constexpr (By == Rule::Even) return dialogue.lumpThingCount % 2 == 0;
        if constexpr (By == Rule::EveryNth) {
            if (dialogue.runThingCount != every) return false;
            dialogue.runThingCount = 0;
            return true;
        }
        return false;
    }
    bool Selected(ThingDialogue& dialogue) const {
        bool selected = false;
        WithRule([&](auto by) { selected = SelectedBy<decltype(by)::value>(dialogue); });
        return selected;
    }
    // Calls `act` with the rule as a constant of its type.
    template <typename Act>
    void WithRule(Act&& act) const {
        switch (rule) {
            case Rule::Odd: return act(std::integral_constant<Rule, Rule::Odd>{});
            case Rule::Even: return act(std::integral_constant<Rule, Rule::Even>{});
            case Rule::EveryNth: return act(std::integral_constant<Rule, Rule::EveryNth>{});
            case Rule::None: return act(std::integral_constant<Rule, Rule::None>{});
        }
    }
};

// ThingSelection's decision for one thing, its choice told apart anew.
inline bool ThingSelected(ThingDialogue& dialogue) { return ThingSelection::Of(dialogue).Selected(dialogue); }

// The dialogue in its own window: sets choice (1 to 4) and, for choice 3,
// conversionIndex (at least 1). Replies out of range are asked for again.
void ChooseThingConversion(platform::Pc& pc, ThingDialogue& dialogue);

// Converts the entry's THINGS lump by the choice made: every thing is named on
// the panel, unknown types are logged. Returns whether the work copy counts as
// changed: any convertible thing met, converted or not.
bool ConvertThings(LumpPass& pass, ThingDialogue& dialogue);

}  // namespace vorn::importer
