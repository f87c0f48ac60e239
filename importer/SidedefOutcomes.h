// What the substitution table makes of the names the sidedef pass meets:
// each distinct name is run through the table once and worded once per slot,
// and a record adds up what its three slots come to.
#pragma once

#include "importer/MessagePanel.h"
#include "importer/SidedefConversion.h"
#include "importer/SidedefWords.h"
#include "importer/SubstitutionData.h"
#include "wad/WadFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vorn::importer {

// What one slot's name comes to, worded: its panel rows, each with the log
// line that follows it if any (rows and tails [first, first + count) of the
// outcomes' pools), and the name the slot is left with.
struct SlotOutcome {
    std::uint64_t name = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t firstLine = 0;  // of the log lines' tails
    std::uint32_t logLines = 0;
    // Its counts and flags (below), made once, for a record to add up.
    std::uint64_t sums = 0;
    std::uint8_t flags = 0;
};

// A record's number has at most 10 digits: a lump starts below 2^32 and holds
// fewer than 2^32 bytes.
constexpr std::size_t MaxNumberDigits = 10;

// Rows, parts, log lines and log tail bytes, 16 bits each in one number, so
// that a record adds up its three slots in one step. A slot meets each of the
// 286 entries at most once, so three slots' sums stay far below 2^16.
constexpr std::uint64_t PackedSums(std::uint64_t rows, std::uint64_t parts, std::uint64_t lines,
                                   std::uint64_t tailBytes) {
    return rows | parts << 16 | lines << 32 | tailBytes << 48;
}
constexpr std::uint32_t SumsRows(std::uint64_t sums) { return static_cast<std::uint32_t>(sums & 0xFFFF); }
constexpr std::uint32_t SumsParts(std::uint64_t sums) { return static_cast<std::uint32_t>(sums >> 16 & 0xFFFF); }
constexpr std::uint32_t SumsLogLines(std::uint64_t sums) { return static_cast<std::uint32_t>(sums >> 32 & 0xFFFF); }
constexpr std::uint32_t SumsLogTailBytes(std::uint64_t sums) { return static_cast<std::uint32_t>(sums >> 48); }
// A slot's flags: it changes the record; one of its rows cannot be held (it
// does not end its line or show a first part, or it would not fit the panel).
constexpr std::uint8_t ChangesFlag = 1;
constexpr std::uint8_t UnheldFlag = 2;

// Bounds the memory a lump of ever new names could take.
constexpr std::size_t MaxRememberedNames = 4096;

// The outcomes of the distinct names met in each slot of one lump, found by
// the name's 8 upper-cased bytes read as one number, in an open-addressed
// table per slot.
class SlotOutcomes {
public:
    SlotOutcomes(const SubstitutionTable& table, bool protect, const ComparisonWords& words, MessagePanel& panel);

    // Whether `names` more would not fit, so that what was handed out would move.
    bool Full(std::size_t names) const {
        return outcomes.size() + names > MaxRememberedNames || rows.size() + names * rowsPerName > rows.capacity();
    }
    // Forgets every name, with the panel's rows first copied out of their templates.
    void Forget();

    const SlotOutcome& Find(std::size_t s, std::uint64_t key) {
        return outcomes[Lookup(slots[s], key, outcomes, [&] { return Make(s, key); })];
    }

    std::span<const MessagePanel::TemplateRow> Rows(const SlotOutcome& outcome) const {
        return {rows.data() + outcome.first, outcome.count};
    }
    // The log tail after each of them, or none.
    std::span<const LogTail* const> Tails(const SlotOutcome& outcome) const {
        return {tails.data() + outcome.first, outcome.count};
    }
    // Its log lines' tails alone, in turn.
    std::span<const LogTail* const> Lines(const SlotOutcome& outcome) const {
        return {lines.data() + outcome.firstLine, outcome.logLines};
    }

private:
    SlotOutcome Make(std::size_t s, std::uint64_t key);

    static constexpr int SlotBits = 13;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;  // twice the names: short probes
    static constexpr std::uint32_t Empty = 0xFFFFFFFF;
    // An open-addressed table from a name's key to its place in a list.
    struct Slot {
        std::vector<std::uint64_t> keys;
        std::vector<std::uint32_t> index;
    };
    template <typename List, typename Make>
    static std::uint32_t Lookup(Slot& slot, std::uint64_t key, List& list, Make&& make) {
        std::size_t at = (key * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits);
        for (; slot.index[at] != Empty; at = (at + 1) & (Slots - 1)) {
            if (slot.keys[at] == key) return slot.index[at];
        }
        auto made = make();
        slot.keys[at] = key;
        slot.index[at] = static_cast<std::uint32_t>(list.size());
        list.push_back(std::move(made));
        return slot.index[at];
    }
    const SubstitutionTable& table;
    bool protect;
    const ComparisonWords& words;
    MessagePanel& panel;
    std::size_t rowsPerName;
    std::array<Slot, 3> slots;
    std::vector<SlotOutcome> outcomes;
    // Each name's run through the table, whichever slot met it first.
    Slot nameRuns;
    std::vector<SubstitutionRun> runs;
    std::vector<MessagePanel::TemplateRow> rows;
    std::vector<const LogTail*> tails;
    std::vector<const LogTail*> lines;
};

// What the table makes of one record: each slot's outcome, whether the
// record changes, and what is known of its rows and log lines.
struct RecordOutcome {
    std::array<const SlotOutcome*, 3> slot{};
    std::uint64_t sums = 0;  // its slots' sums
    std::uint8_t flags = 0;  // its slots' flags
    bool Changes() const { return flags & ChangesFlag; }
};

inline RecordOutcome DecideRecord(std::span<const std::uint8_t> record, SlotOutcomes& outcomes) {
    RecordOutcome decided;
    for (std::size_t s = 0; s < decided.slot.size(); ++s) {
        std::uint64_t key;
        std::memcpy(&key, wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]).data(), sizeof key);
        const SlotOutcome& outcome = outcomes.Find(s, UpperCaseNameBytes(key));
        decided.slot[s] = &outcome;
        decided.sums += outcome.sums;
        decided.flags |= outcome.flags;
    }
    return decided;
}

}  // namespace vorn::importer
