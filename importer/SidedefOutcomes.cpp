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
    // A name meets each entry at most once; the rows never move while the panel may hold them.
    rows.reserve(MaxRememberedNames * 4 + 3 * rowsPerName);
    single.reserve(rows.capacity());
    tails.reserve(rows.capacity());
    lines.reserve(rows.capacity());
}

void SlotOutcomes::Forget() {
    outcomes.clear();
    rows.clear();
    single.clear();
    tails.clear();
    lines.clear();
    runs.clear();
    for (Slot* slot : {&slots[0], &slots[1], &slots[2], &nameRuns})
        std::fill(slot->index.begin(), slot->index.end(), Empty);
}

SlotOutcome SlotOutcomes::Make(std::size_t s, std::uint64_t spelled) {
    // Run once for all three slots and every spelling of the name.
    const std::uint64_t key = UpperCaseNameBytes(spelled);
    const SubstitutionRun& run = runs[Lookup(nameRuns, key, runs, [&] {
        std::string upper(wad::NameLength, '\0');
        std::memcpy(upper.data(), &key, sizeof key);
        return ApplySubstitutions(table, protect, std::move(upper));
    })];
    SlotOutcome outcome;
    std::memcpy(&outcome.name, run.slotName.data(), sizeof outcome.name);
    outcome.first = static_cast<std::uint32_t>(rows.size());
    outcome.count = static_cast<std::uint32_t>(run.matches.size());
    outcome.firstLine = static_cast<std::uint32_t>(lines.size());
    for (const SubstitutionMatch& match : run.matches) {
        const std::size_t k = match.entryNumber - 1;
        rows.push_back(words.Row(s, k));
        single.push_back(RowRun::Of(std::span(&rows.back(), 1)));
        outcome.changes |= match.outcome != SubstitutionOutcome::Protected;
        if (match.outcome != SubstitutionOutcome::Replaced) {
            tails.push_back(nullptr);
            continue;
        }
        tails.push_back(&words.Tail(s, k));
        lines.push_back(&words.Tail(s, k));
        ++outcome.logLines;
    }
    outcome.rows = RowRun::Of(std::span(rows).subspan(outcome.first, outcome.count));
    return outcome;
}

}  // namespace vorn::importer
