// The sidedef records whose panel rows wait to be shown in one step, while
// nobody can look between two changes.
#pragma once

#include "importer/MessagePanel.h"
#include "importer/SidedefOutcomes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn::importer {

// Records whose rows wait to be shown in one step while nobody looks: how
// many rows and parts they come to, and the last records that have rows,
// since only the last sixteen rows can still be on the panel.
class HeldRecords {
public:
    // The terminal looks now and then, counting changes: it is told of no
    // more than this many records at once.
    static constexpr std::uint32_t MaxRecords = 64;

    bool Full() const { return records == MaxRecords; }
    void Add(const RecordOutcome& decided, std::uint64_t number, std::size_t digits) {
        ++records;
        if (SumsRows(decided.sums) == 0) return;
        rows += SumsRows(decided.sums);
        parts += SumsParts(decided.sums);
        newest = (newest + 1) % PanelRows;
        last[newest] = {decided.slot, number, static_cast<std::uint8_t>(digits)};
        kept = std::min<std::uint32_t>(kept + 1, PanelRows);
    }
    // Shows what is held and holds nothing more.
    void Show(MessagePanel& panel, const SlotOutcomes& outcomes);

private:
    struct Record {
        std::array<const SlotOutcome*, 3> slot{};
        std::uint64_t number = 0;
        std::uint8_t digits = 0;
    };
    std::array<Record, PanelRows> last{};
    std::size_t newest = 0;
    std::uint32_t kept = 0;
    std::uint32_t records = 0;
    std::uint64_t rows = 0;
    std::uint64_t parts = 0;
};

}  // namespace vorn::importer
