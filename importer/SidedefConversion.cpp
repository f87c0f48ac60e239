#include "importer/SidedefConversion.h"

#include "importer/Colours.h"
#include "importer/MessageText.h"
#include "importer/SidedefOutcomes.h"
#include "importer/SidedefWords.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"
#include "wad/WadWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorn::importer {

bool ProtectsSupportedTextures(std::string_view methodText) { return methodText != "3"; }

SubstitutionRun ApplySubstitutions(const SubstitutionTable& table, bool protectSupported, std::string slotName) {
    SubstitutionRun run;
    std::size_t next = 0;  // entries below this have had their turn
    for (bool again = true; again;) {
        again = false;
        const auto& list = table.candidates[static_cast<std::uint8_t>(slotName[0])];
        for (auto it = std::lower_bound(list.begin(), list.end(), next); it != list.end(); ++it) {
            const std::size_t k = *it;
            const TextureSubstitution& entry = table.entries[k];
            if (!slotName.starts_with(entry.oldName)) continue;
            next = k + 1;
            if (protectSupported && table.oldNameSupported[k]) {
                run.matches.push_back({k + 1, SubstitutionOutcome::Protected});
                continue;
            }
            if (entry.newName.empty()) {
                run.matches.push_back({k + 1, SubstitutionOutcome::Unchanged});
                continue;
            }
            const char firstByte = slotName[0];
            const auto stored = wad::PaddedName(entry.newName);
            slotName.assign(stored.begin(), stored.end());
            run.matches.push_back({k + 1, SubstitutionOutcome::Replaced});
            // A new first byte brings other entries into reach.
            if (slotName[0] != firstByte) {
                again = true;
                break;
            }
        }
    }
    run.slotName = std::move(slotName);
    return run;
}

std::string ImportedSlotName(const SubstitutionTable& table, bool protectSupported, const std::string& name) {
    const auto padded = wad::PaddedName(name);
    std::string slot = ApplySubstitutions(table, protectSupported, std::string(padded.begin(), padded.end())).slotName;
    return slot.substr(0, slot.find('\0'));
}

namespace {

// Shows a record's comparison rows in turn and logs each replacement right
// after its row: for a record whose lines may go out among them, so that a
// write that fails finds the screen as showing each row in turn leaves it.
void WordRecordRowByRow(const RecordOutcome& decided, const SlotOutcomes& outcomes, LumpPass& pass, LogLineHead& head,
                        CountedNumber& number, std::uint64_t recordNumber) {
    if (number.Value() != recordNumber) number.Advance(recordNumber - number.Value());
    const std::size_t digits = number.Digits().size();
    head.SetNumber(number.Digits());
    for (const SlotOutcome* outcome : decided.slot) {
        const auto rows = outcomes.RowsOneByOne(*outcome);
        const auto tails = outcomes.Tails(*outcome);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            pass.panel.Show(rows[i], number.Value(), digits);
            // Written in the row's last colour, as a failing write leaves it.
            if (tails[i]) head.Write(pass.LogFor(LogLineHead::LineRoom), *tails[i]);
            pass.panel.SetForeground(ReportColour);
        }
    }
    pass.panel.SetForeground(ReportColour);
}

// How many decimal digits `value` has, and the least number with more (0 for none).
std::pair<std::size_t, std::uint64_t> DecimalDigits(std::uint64_t value) {
    std::size_t digits = 1;
    std::uint64_t past = 10;
    for (; value >= past; ++digits) {
        if (past > UINT64_MAX / 10) return {digits + 1, 0};
        past *= 10;
    }
    return {digits, past};
}

// The names the record's slots are left with, 8 bytes each, padded or upper-cased.
void WriteRecord(std::span<std::uint8_t> record, const RecordOutcome& decided) {
    for (std::size_t s = 0; s < decided.slot.size(); ++s) {
        std::memcpy(wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]).data(), &decided.slot[s]->name,
                    wad::NameLength);
    }
}

}  // namespace

struct SidedefNames::Known {
    Known(const SubstitutionTable& table, bool protect)
        : table(table), protect(protect), words(table, protect), outcomes(table, protect, words) {}
    bool Fits(const SubstitutionTable& t, bool p) const { return &t == &table && p == protect; }
    const SubstitutionTable& table;
    bool protect;
    ComparisonWords words;
    SlotOutcomes outcomes;
};

SidedefNames::SidedefNames() = default;
SidedefNames::~SidedefNames() = default;

bool ConvertSidedefTextures(LumpPass& pass, const SubstitutionTable& table, bool protect) {
    SidedefNames names;
    return ConvertSidedefTextures(pass, table, protect, names);
}

bool ConvertSidedefTextures(LumpPass& pass, const SubstitutionTable& table, bool protect, SidedefNames& names) {
    if (!names.known || !names.known->Fits(table, protect)) {
        names.known.reset();
        names.known = std::make_unique<SidedefNames::Known>(table, protect);
    }
    // A map names few textures many times over: each distinct name is run
    // through the table once, and worded once per slot.
    SlotOutcomes& outcomes = names.known->outcomes;
    bool workChanged = false;
    // The records' numbers, each its file offset plus one, in decimal,
    // counted on to the record that needs it.
    CountedNumber number(std::uint64_t{pass.entry.lumpOffset} + 1);
    // Given its number by each record that logs.
    LogLineHead head;
    constexpr std::size_t Slots = wad::SidedefRecord::TextureSlots.size();
    // Each record's slots' outcomes, by code, three a record, and its log lines.
    std::vector<std::uint16_t> codes;
    std::vector<std::uint32_t> lineCounts;
    ForEachShownBlock(pass, wad::SidedefRecord::Size, [&](std::span<std::uint8_t> bytes, wad::RecordBlocks& blocks) {
        const std::size_t count = bytes.size() / wad::SidedefRecord::Size;
        codes.resize(count * Slots);
        lineCounts.resize(count);
        const std::uint64_t firstNumber = blocks.BlockOffset() + 1;
        const auto numberOf = [&](std::size_t record) { return firstNumber + record * wad::SidedefRecord::Size; };
        const auto runOf = [&](std::uint16_t code) -> const RowRun& { return outcomes.At(code).rows; };
        const auto outcomeOf = [&](std::size_t record) {
            RecordOutcome decided;
            for (std::size_t s = 0; s < Slots; ++s) {
                decided.slot[s] = &outcomes.At(codes[record * Slots + s]);
                decided.rows += decided.slot[s]->count;
            }
            return decided;
        };
        // Shows records [from, to), whose log lines go into the log's block
        // with no write among them, so that none can fail between: their
        // rows at once, then their lines.
        const auto showStretch = [&](std::size_t from, std::size_t to, std::size_t logLines, bool rows) {
            // The rows, told for their record's number, in stretches whose numbers have as many digits.
            for (std::size_t i = from; rows && i < to;) {
                const auto [digits, past] = DecimalDigits(numberOf(i));
                const std::size_t end =
                    past == 0
                        ? to
                        : static_cast<std::size_t>(std::min<std::uint64_t>(
                              to, (past - firstNumber + wad::SidedefRecord::Size - 1) / wad::SidedefRecord::Size));
                const std::size_t first = i;
                pass.panel.ShowEach(
                    std::span(codes).subspan(first * Slots, (end - first) * Slots), runOf,
                    [&](std::size_t k) { return numberOf(first + k / Slots); }, digits);
                i = end;
            }
            if (logLines == 0) return;
            pass.log.WriteFormattedLines(logLines * LogLineHead::LineRoom, [&](char* at) {
                for (std::size_t i = from; i < to; ++i) {
                    if (lineCounts[i] == 0) continue;
                    if (number.Value() != numberOf(i)) number.Advance(numberOf(i) - number.Value());
                    head.SetNumber(number.Digits());
                    for (std::size_t s = 0; s < Slots; ++s) {
                        for (const LogTail* tail : outcomes.Lines(outcomes.At(codes[i * Slots + s]))) {
                            at = head.Put(at, *tail);
                            *at++ = '\r';
                            *at++ = '\n';
                        }
                    }
                }
                return at;
            });
        };
        // Shows and logs records [from, to): in stretches that go into the
        // log's block, and where a record's lines may go out among them,
        // that record row by row, each row before its line.
        const auto showRecords = [&](std::size_t from, std::size_t to, std::size_t logLines, bool rows) {
            if (pass.log.TakesWithoutWrite(logLines * LogLineHead::LineRoom)) {
                return showStretch(from, to, logLines, rows);
            }
            for (std::size_t i = from; i < to;) {
                std::size_t end = i;
                std::size_t lines = 0;
                for (std::size_t more;
                     end < to && pass.log.TakesWithoutWrite((lines + (more = lineCounts[end])) * LogLineHead::LineRoom);
                     ++end) {
                    lines += more;
                }
                if (end > i) {
                    showStretch(i, end, lines, rows);
                    i = end;
                    continue;
                }
                const RecordOutcome decided = outcomeOf(i);
                if (decided.rows > 0) WordRecordRowByRow(decided, outcomes, pass, head, number, numberOf(i));
                ++i;
            }
        };
        // The records decided and not yet shown: from `from` on, their log
        // lines, and how many rows they show, so that a stretch of records
        // that show none costs the panel nothing.
        std::size_t from = 0;
        std::size_t logLines = 0;
        std::size_t rows = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (outcomes.Full(Slots)) {
                // What the panel holds of them is drawn before their outcomes go.
                showRecords(from, i, logLines, rows > 0);
                pass.panel.Settle();
                outcomes.Forget();
                from = i;
                logLines = 0;
                rows = 0;
            }
            const std::span<std::uint8_t> record =
                bytes.subspan(i * wad::SidedefRecord::Size, wad::SidedefRecord::Size);
            bool changes = false;
            std::size_t lines = 0;
            RecordOutcome decided;
            for (std::size_t s = 0; s < Slots; ++s) {
                std::uint64_t key;
                std::memcpy(&key, wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]).data(), sizeof key);
                const std::uint16_t code = outcomes.FindCode(s, key);
                codes[i * Slots + s] = code;
                const SlotOutcome& outcome = outcomes.At(code);
                decided.slot[s] = &outcome;
                changes |= outcome.changes;
                lines += outcome.logLines;
                rows += outcome.count;
            }
            lineCounts[i] = static_cast<std::uint32_t>(lines);
            logLines += lines;
            if (!changes) continue;
            workChanged = true;
            WriteRecord(record, decided);
            blocks.MarkChanged(i);
        }
        showRecords(from, count, logLines, rows > 0);
        pass.panel.SetForeground(ReportColour);
    });
    return workChanged;
}

}  // namespace vorn::importer
