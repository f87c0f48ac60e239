#include "importer/SidedefOutcomes.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vorn::importer {

SlotOutcomes::SlotOutcomes(const SubstitutionTable& table, bool protect, const ComparisonWords& words,
                           MessagePanel& panel)
    : table(table), protect(protect), words(words), panel(panel), rowsPerName(table.entries.size()) {
    for (Slot* slot : {&slots[0], &slots[1], &slots[2], &nameRuns}) {
        slot->keys.resize(Slots);
        slot->index.assign(Slots, Empty);
    }
    outcomes.reserve(MaxRememberedNames);
    runs.reserve(MaxRememberedNames);
    // A name meets each entry at most once; the rows never move while the panel may hold them.
    rows.reserve(MaxRememberedNames * 4 + 3 * rowsPerName);
    tails.reserve(rows.capacity());
    lines.reserve(rows.capacity());
}

void SlotOutcomes::Forget() {
    panel.KeepRows();
    outcomes.clear();
    rows.clear();
    tails.clear();
    lines.clear();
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
    outcome.firstLine = static_cast<std::uint32_t>(lines.size());
    outcome.count = static_cast<std::uint32_t>(run.matches.size());
    bool changes = false;  // met an entry that it does not protect
    bool plain = true;     // every row ends its line and shows a first part
    std::uint32_t parts = 0;
    std::uint32_t longest = 0;  // its longest row, for a number of no digits
    std::uint32_t logTailBytes = 0;
    for (const SubstitutionMatch& match : run.matches) {
        const std::size_t k = match.entryNumber - 1;
        const MessagePanel::TemplateRow row = words.Row(s, k, match.outcome);
        rows.push_back(row);
        parts += row.facts->parts;
        longest = std::max<std::uint32_t>(longest, row.facts->partEnd[row.facts->parts - 1]);
        plain = plain && row.facts->endsLine && row.facts->partEnd[0] > 0;
        changes |= match.outcome != SubstitutionOutcome::Protected;
        if (match.outcome != SubstitutionOutcome::Replaced) {
            tails.push_back(nullptr);
            continue;
        }
        tails.push_back(&words.Tail(s, k));
        lines.push_back(&words.Tail(s, k));
        ++outcome.logLines;
        logTailBytes += static_cast<std::uint32_t>(words.Tail(s, k).size);
    }
    outcome.sums = PackedSums(outcome.count, parts, outcome.logLines, logTailBytes);
    outcome.flags = static_cast<std::uint8_t>((changes ? ChangesFlag : 0) |
                                              (!plain || longest + MaxNumberDigits > PanelWidth ? UnheldFlag : 0));
    return outcome;
}

}  // namespace vorn::importer
