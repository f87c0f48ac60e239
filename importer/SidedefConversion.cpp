#include "importer/SidedefConversion.h"

#include "importer/Colours.h"
#include "importer/HeldRecords.h"
#include "importer/MessageText.h"
#include "importer/SidedefOutcomes.h"
#include "importer/SidedefWords.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"
#include "wad/WadWriter.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <utility>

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

namespace {

// Keeps the panel's rows off the pass's templates once the pass ends, however it ends.
class KeptRows {
public:
    explicit KeptRows(MessagePanel& panel) : panel(panel) {}
    ~KeptRows() { panel.KeepRows(); }
    KeptRows(const KeptRows&) = delete;
    KeptRows& operator=(const KeptRows&) = delete;

private:
    MessagePanel& panel;
};

// Shows a record's comparison rows in turn and logs each replacement right
// after its row; while nobody looks and no log write can come between, the
// rows are held with the records before them.
void WordRecord(const RecordOutcome& decided, const SlotOutcomes& outcomes, ComparisonWords& words, LumpPass& pass,
                LogLineHead& head, CountedNumber& number, std::uint64_t recordNumber, HeldRecords& held) {
    MessagePanel& panel = pass.panel;
    panel.SetForeground(ReportColour);
    if (!words.Follows(panel)) {
        // The held rows are shown in the colours they were made in.
        held.Show(panel, outcomes);
        words.FollowBackground(panel);
    }
    // Counted on in decimal only for a record that shows or logs a line: most show none.
    const bool worded = decided.sums != 0;
    if (worded && number.Value() != recordNumber) number.Advance(recordNumber - number.Value());
    const std::size_t digits = worded ? number.Digits().size() : 0;
    const std::uint32_t logLines = SumsLogLines(decided.sums);
    if (logLines > 0) head.SetNumber(number.Digits());
    if (panel.TakesHeldRows() && !(decided.flags & UnheldFlag) && digits <= MaxNumberDigits &&
        pass.log.TakesWithoutWrite(SumsLogTailBytes(decided.sums) + logLines * (head.Size() + 2))) {
        held.Add(decided, number.Value(), digits);
        if (logLines > 0) {
            pass.log.WriteFormattedLines(logLines * LogLineHead::LineRoom, [&](char* at) {
                for (const SlotOutcome* outcome : decided.slot) {
                    for (const LogTail* tail : outcomes.Lines(*outcome)) {
                        at = head.Put(at, *tail);
                        *at++ = '\r';
                        *at++ = '\n';
                    }
                }
                return at;
            });
        }
        if (held.Full()) held.Show(panel, outcomes);
        return;
    }
    held.Show(panel, outcomes);
    for (const SlotOutcome* outcome : decided.slot) {
        const auto rows = outcomes.Rows(*outcome);
        const auto tails = outcomes.Tails(*outcome);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            panel.ShowRows(rows.subspan(i, 1), number.Value(), digits);
            if (!tails[i]) continue;
            // Written in the row's last colour, as a failing write leaves it.
            panel.SetForeground(static_cast<PcColour>((*rows[i].colours)[rows[i].facts->parts - 1].foreground));
            head.Write(pass.log, *tails[i]);
            panel.SetForeground(ReportColour);
        }
    }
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
    Known(const SubstitutionTable& table, bool protect, MessagePanel& panel)
        : table(table),
          protect(protect),
          panel(panel),
          words(table, protect, panel),
          outcomes(table, protect, words, panel) {}
    bool Fits(const SubstitutionTable& t, bool p, const MessagePanel& m) const {
        return &t == &table && p == protect && &m == &panel;
    }
    const SubstitutionTable& table;
    bool protect;
    MessagePanel& panel;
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
    if (!names.known || !names.known->Fits(table, protect, pass.panel)) {
        // Whatever the panel holds of the old templates is copied out before they go.
        if (names.known) names.known->panel.KeepRows();
        names.known.reset();
        names.known = std::make_unique<SidedefNames::Known>(table, protect, pass.panel);
    }
    // A map names few textures many times over: each distinct name is run
    // through the table once, and worded once per slot.
    ComparisonWords& words = names.known->words;
    SlotOutcomes& outcomes = names.known->outcomes;
    // Each lump sees the colours of its own background.
    words.FollowBackground(pass.panel);
    // Last made, so first gone: the panel copies its rows while their templates still stand.
    const KeptRows keep(pass.panel);
    bool workChanged = false;
    // The records' numbers, the first one's the lump's offset plus one, and
    // in decimal, counted on to the record that needs it.
    std::uint64_t recordNumber = std::uint64_t{pass.entry.lumpOffset} + 1;
    CountedNumber number(recordNumber);
    // Given its number by each record that logs.
    LogLineHead head;
    bool firstRecord = true;
    // Every change is shown before anything can fail: a write of the block,
    // a read of the next, a forgetting of the names the held rows come from.
    HeldRecords held;
    wad::ForEachLumpRecord(
        pass.sourceFile, pass.workFile, pass.entry.lumpOffset, pass.entry.lumpSize, wad::SidedefRecord::Size,
        [&](std::span<std::uint8_t> record, std::uint64_t) {
            if (!firstRecord) recordNumber += wad::SidedefRecord::Size;
            firstRecord = false;
            if (outcomes.Full(wad::SidedefRecord::TextureSlots.size())) {
                held.Show(pass.panel, outcomes);
                outcomes.Forget();
            }
            const RecordOutcome decided = DecideRecord(record, outcomes);
            WordRecord(decided, outcomes, words, pass, head, number, recordNumber, held);
            workChanged |= decided.Changes();
            if (decided.Changes()) WriteRecord(record, decided);
            return decided.Changes();
        },
        [&] { held.Show(pass.panel, outcomes); });
    return workChanged;
}

}  // namespace vorn::importer
