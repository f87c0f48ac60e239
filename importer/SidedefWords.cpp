#include "importer/SidedefWords.h"

#include "importer/Colours.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vorn::importer {

namespace {

// The comparison in the report colour; an outcome that changes the slot in the change colour.
constexpr std::array<PcColour, 4> KeptColours = {ReportColour, ReportColour, ReportColour, ReportColour};
constexpr std::array<PcColour, 4> ChangedColours = {ReportColour, ChangeColour, ChangeColour, ChangeColour};

char* Put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

// A comparison row: ComparisonStart, the record's number,
// the slot (`detail` & 3) and the oldName of table entry `item`; then the
// outcome (`detail` >> 2): "...OK", "...UNCHANGED", or "..." and the
// entry's newName padded with NULs to 8 bytes.
void TellComparison(const RowFacts& facts, std::uint64_t number, char* text) {
    const auto& table = *static_cast<const SubstitutionTable*>(facts.source);
    const TextureSubstitution& entry = table.entries[facts.item];
    char* at = Put(text, ComparisonStart);
    at = std::to_chars(at, at + 20, number).ptr;
    at = Put(at, ComparisonSlot[facts.detail & 3]);
    at = Put(at, entry.oldName);
    switch (static_cast<SubstitutionOutcome>(facts.detail >> 2)) {
        case SubstitutionOutcome::Protected: Put(at, "...OK"); break;
        case SubstitutionOutcome::Unchanged: Put(at, "...UNCHANGED"); break;
        case SubstitutionOutcome::Replaced: {
            char* const name = Put(at, "...");
            std::fill(Put(name, std::string_view(entry.newName).substr(0, wad::NameLength)), name + wad::NameLength,
                      '\0');
            break;
        }
    }
}

// The comparison row of table entry `entry` in slot `slot`, with its outcome,
// for a record number of no digits: its facts and where its parts end.
RowFacts ComparisonRow(const SubstitutionTable& table, std::size_t slot, std::size_t entry,
                       SubstitutionOutcome outcome) {
    RowFacts row{.tell = TellComparison,
                 .source = &table,
                 .item = static_cast<std::uint32_t>(entry),
                 .detail = static_cast<std::uint32_t>(slot) | static_cast<std::uint32_t>(outcome) << 2,
                 .colour = outcome == SubstitutionOutcome::Protected ? KeptColours : ChangedColours,
                 .endsLine = true};
    const std::size_t shown =
        ComparisonStart.size() + ComparisonSlot[slot].size() + table.entries[entry].oldName.size();
    row.partEnd[0] = static_cast<std::uint8_t>(shown);
    switch (outcome) {
        case SubstitutionOutcome::Protected:
            row.partEnd[1] = static_cast<std::uint8_t>(shown + 5);
            row.parts = 2;
            break;
        case SubstitutionOutcome::Unchanged:
            row.partEnd[1] = static_cast<std::uint8_t>(shown + 12);
            row.parts = 2;
            break;
        case SubstitutionOutcome::Replaced:
            row.partEnd[1] = static_cast<std::uint8_t>(shown + 3);
            row.partEnd[2] = static_cast<std::uint8_t>(shown + 3 + wad::NameLength);
            row.parts = 3;
            break;
    }
    return row.Counted();
}

}  // namespace

ComparisonWords::ComparisonWords(const SubstitutionTable& table, bool protect) : entries(table.entries.size()) {
    rows.reserve(ComparisonSlot.size() * entries);
    tails.reserve(ComparisonSlot.size() * entries);
    for (std::size_t s = 0; s < ComparisonSlot.size(); ++s) {
        for (std::size_t k = 0; k < entries; ++k) {
            const TextureSubstitution& entry = table.entries[k];
            rows.push_back(ComparisonRow(table, s, k, OutcomeOf(table, protect, k)));
            LogTail tail;
            const std::string text = std::string(ComparisonSlot[s]).append(entry.oldName).append(FixedEnd);
            tail.size = std::min(text.size(), LogTail::Room);
            std::copy_n(text.begin(), tail.size, tail.bytes.begin());
            tails.push_back(tail);
        }
    }
}

}  // namespace vorn::importer
