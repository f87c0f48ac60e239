#include "importer/SidedefOutcomes.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vorn::importer {

SlotOutcomes::SlotOutcomes(const SubstitutionTable& table, bool protect, const ComparisonWords& words)
    : table(table), protect(protect), words(words), rowsPerName(table.entries.size()) {
    for (Slot* slot : {&slots[0], &slots[1], &slots[2], &nameRuns}) {
        slot->keys.resize(Slots);
        slot->index.assign(Slots, Empty);
    }
    outcomes.reserve(MaxRememberedNames);
    runs.reserve(MaxRememberedNames);
    // A name meets each entry at most once.
    rows.reserve(MaxRememberedNames * 4 + 3 * rowsPerName);
    tails.reserve(rows.capacity());
}

void SlotOutcomes::Forget() {
    outcomes.clear();
    rows.clear();
    tails.clear();
    runs.clear();
    for (Slot* slot : {&slots[0], &slots[1], &slots[2], &nameRuns})
        std::fill(slot->index.begin(), slot->index.end(), Empty);
}

SlotOutcome SlotOutcomes::Make(std::size_t s, std::uint64_t key) {
    // Run once for all three slots.
    const SubstitutionRun& run = runs[Lookup(nameRuns, key, runs, [&] {
        std::string upper(wad::NameLength, '\0');
        std::memcpy(upper.data(), &key, sizeof key);
        return ApplySubstitutions(table, protect, std::move(upper));
    })];
    SlotOutcome outcome;
    std::memcpy(&outcome.name, run.slotName.data(), sizeof outcome.name);
    outcome.first = static_cast<std::uint32_t>(rows.size());
    outcome.count = static_cast<std::uint32_t>(run.matches.size());
    for (const SubstitutionMatch& match : run.matches) {
        const std::size_t k = match.entryNumber - 1;
        rows.push_back(&words.Row(s, k));
        outcome.changes |= match.outcome != SubstitutionOutcome::Protected;
        tails.push_back(match.outcome == SubstitutionOutcome::Replaced ? &words.Tail(s, k) : nullptr);
    }
    return outcome;
}

}  // namespace vorn::importer
