// The sidedef pass's wording: each comparison's panel row, made once per
// slot and table entry and told for a record's number only when the panel
// draws it, and the log lines of the slots it fixes.
#pragma once

#include "importer/ImportLog.h"
#include "importer/LogLines.h"
#include "importer/MessagePanel.h"
#include "importer/SidedefConversion.h"
#include "importer/SubstitutionData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vorn::importer {

// A log line's part after the record's number: the slot's part, the oldName, FixedEnd.
// A matched oldName begins an 8-byte name, so the longest is 20 bytes.
struct LogTail {
    static constexpr std::size_t Room = 24;
    std::array<char, Room> bytes{};
    std::size_t size = 0;
};

// The wording of one table's comparisons: for each slot and table entry, its
// panel row and its log line's tail.
class ComparisonWords {
public:
    ComparisonWords(const SubstitutionTable& table, bool protect);

    // What a slot that meets table entry `k` comes to, when it meets it at all.
    static SubstitutionOutcome OutcomeOf(const SubstitutionTable& table, bool protect, std::size_t k) {
        return protect && table.oldNameSupported[k] ? SubstitutionOutcome::Protected
               : table.entries[k].newName.empty()   ? SubstitutionOutcome::Unchanged
                                                    : SubstitutionOutcome::Replaced;
    }

    // Slot `s` meeting table entry `k` (counted from 0), as a panel row for
    // a record number of no digits.
    const RowFacts& Row(std::size_t s, std::size_t k) const { return rows[s * entries + k]; }
    const LogTail& Tail(std::size_t s, std::size_t k) const { return tails[s * entries + k]; }

private:
    std::size_t entries;
    std::vector<RowFacts> rows;
    std::vector<LogTail> tails;
};

// A record's log line start: ComparisonStart and the record's number, remade when the number moves on.
class LogLineHead {
public:
    static constexpr std::size_t Room = 48;
    LogLineHead() { std::copy(ComparisonStart.begin(), ComparisonStart.end(), bytes.begin()); }
    void SetNumber(std::string_view digits) {
        std::copy(digits.begin(), digits.end(), bytes.begin() + ComparisonStart.size());
        size = ComparisonStart.size() + digits.size();
    }
    // One line: this head, `tail`, and CR LF; fixed-size copies, so that they cost no call.
    void Write(ImportLog& log, const LogTail& tail) const {
        log.WriteFormatted(Room + LogTail::Room, [&](char* at) { return Put(at, tail); });
    }
    // The same without its line end, at `at`, which has room for LineRoom bytes; returns where it ends.
    char* Put(char* at, const LogTail& tail) const {
        std::memcpy(at, bytes.data(), Room);
        std::memcpy(at + size, tail.bytes.data(), LogTail::Room);
        return at + size + tail.size;
    }
    static constexpr std::size_t LineRoom = Room + LogTail::Room + 2;
    std::size_t Size() const { return size; }

private:
    std::array<char, Room> bytes{};
    std::size_t size = 0;
};

}  // namespace vorn::importer
