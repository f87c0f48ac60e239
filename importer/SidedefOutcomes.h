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

// What one slot's name comes to, worded: its panel rows as one run, each row
// with the log line that follows it if any (rows, their runs of one and tails
// [first, first + count) of the outcomes' pools), its log lines' tails alone
// ([firstLine, firstLine + logLines)), the name the slot is left with, and
// whether it met an entry it does not protect, which counts as a change of
// the record.
struct SlotOutcome {
    std::uint64_t name = 0;
    RowRun rows;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t firstLine = 0;
    std::uint32_t logLines = 0;
    bool changes = false;
};

// Bounds the memory a lump of ever new names could take.
constexpr std::size_t MaxRememberedNames = 4096;
static_assert(MaxRememberedNames <= 0x10000, "an outcome's code is 16 bits");

// The outcomes of the distinct names met in each slot of one lump, found by
// the name's 8 bytes as they stand, read as one number, in an open-addressed
// table per slot: a record costs a lookup per slot, and a name is upper-cased
// only when it is first met.
class SlotOutcomes {
public:
    SlotOutcomes(const SubstitutionTable& table, bool protect, const ComparisonWords& words);

    // Whether `names` more would not fit, so that what was handed out would move.
    bool Full(std::size_t names) const {
        return outcomes.size() + names > MaxRememberedNames || rows.size() + names * rowsPerName > rows.capacity();
    }
    // Forgets every name; the panel must hold none of their rows.
    void Forget();

    // The outcome of `key` in slot `s` as a code, a number below
    // MaxRememberedNames that At turns back into it until Forget.
    std::uint16_t FindCode(std::size_t s, std::uint64_t key) {
        return static_cast<std::uint16_t>(Lookup(slots[s], key, outcomes, [&] { return Make(s, key); }));
    }
    const SlotOutcome& At(std::uint16_t code) const { return outcomes[code]; }

    // Each of its rows as a run of one, and the log tail after each, or none.
    std::span<const RowRun> RowsOneByOne(const SlotOutcome& outcome) const {
        return {single.data() + outcome.first, outcome.count};
    }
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
    std::size_t rowsPerName;
    std::array<Slot, 3> slots;
    std::vector<SlotOutcome> outcomes;
    // Each name's run through the table, whichever slot met it first.
    Slot nameRuns;
    std::vector<SubstitutionRun> runs;
    std::vector<RowFacts> rows;
    std::vector<RowRun> single;
    std::vector<const LogTail*> tails;
    std::vector<const LogTail*> lines;
};

// What the table makes of one record: each slot's outcome, and how many rows they come to.
struct RecordOutcome {
    std::array<const SlotOutcome*, 3> slot{};
    std::uint32_t rows = 0;
};

}  // namespace vorn::importer
