#include "importer/SidedefConversion.h"

#include "importer/Colours.h"
#include "importer/MessageText.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace vorn::importer {

namespace {

// Bounds the memory a lump of ever new names could take.
constexpr std::size_t MaxRememberedNames = 4096;

std::string PaddedName(const std::string& name) {
    std::string padded = name;
    padded.resize(wad::NameLength, '\0');
    return padded;
}

// The runs of the distinct names met in one lump, found by the name's 8
// upper-cased bytes read as one number, in an open-addressed table.
class RunCache {
public:
    RunCache() : keys(Slots), index(Slots, Empty) { runs.reserve(MaxRememberedNames); }

    // Room for `names` more, so that the runs handed out for one record stay
    // where they are until the next call.
    void MakeRoom(std::size_t names) {
        if (runs.size() + names <= MaxRememberedNames) return;
        runs.clear();
        std::fill(index.begin(), index.end(), Empty);
    }

    template <typename Make>
    const SubstitutionRun& Find(std::uint64_t key, Make&& make) {
        std::size_t slot = (key * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits);
        for (; index[slot] != Empty; slot = (slot + 1) & (Slots - 1)) {
            if (keys[slot] == key) return runs[index[slot]];
        }
        keys[slot] = key;
        index[slot] = static_cast<std::uint32_t>(runs.size());
        runs.push_back(make());
        return runs.back();
    }

private:
    static constexpr int SlotBits = 13;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;  // twice the names: short probes
    static constexpr std::uint32_t Empty = 0xFFFFFFFF;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> index;
    std::vector<SubstitutionRun> runs;
};

}  // namespace

std::uint64_t UpperCaseNameBytes(std::uint64_t bytes) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    // Each byte's low seven bits, raised so that the high bit tells whether
    // they reach 'a', and whether they pass 'z'; no sum carries into the next byte.
    const std::uint64_t low = bytes & ~HighBits;
    const std::uint64_t fromA = low + (0x80 - 'a') * Ones;
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * Ones;
    const std::uint64_t lower = fromA & ~pastZ & ~bytes & HighBits;
    return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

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
            slotName = PaddedName(entry.newName);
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

constexpr std::string_view Comparing = " Comparing Textures";
// Each slot's part of a comparison line, after the record's number.
constexpr std::array<std::string_view, 3> SlotPart = {" 1= ", " 2= ", " 3= "};
constexpr std::string_view Fixed = "...FIXED";
// The comparison in the report colour; an outcome that changes the slot in the change colour.
constexpr std::array<PcColour, 4> KeptColours = {ReportColour, ReportColour, ReportColour, ReportColour};
constexpr std::array<PcColour, 4> ChangedColours = {ReportColour, ChangeColour, ChangeColour, ChangeColour};
// A log line's start, of a size known here, so that its copy costs no call.
constexpr std::array<char, 20> LogHead = {' ', 'C', 'o', 'm', 'p', 'a', 'r', 'i', 'n', 'g', ' ',
                                          'T', 'e', 'x', 't', 'u', 'r', 'e', 's', ' '};

char* Put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

// A comparison row: " Comparing Textures", the record's number (`number`),
// the slot (`detail` & 3) and the oldName of table entry `item`; then the
// outcome (`detail` >> 2): "...OK", "...UNCHANGED", or "..." and the
// entry's newName padded with NULs to 8 bytes.
void TellComparison(const RowFacts& facts, char* text) {
    const auto& table = *static_cast<const SubstitutionTable*>(facts.source);
    const TextureSubstitution& entry = table.entries[facts.item];
    char* at = Put(text, Comparing);
    *at++ = ' ';
    at = std::to_chars(at, at + 20, facts.number).ptr;
    at = Put(at, SlotPart[facts.detail & 3]);
    at = Put(at, entry.oldName);
    switch (static_cast<SubstitutionOutcome>(facts.detail >> 2)) {
    case SubstitutionOutcome::Protected:
        Put(at, "...OK");
        break;
    case SubstitutionOutcome::Unchanged:
        Put(at, "...UNCHANGED");
        break;
    case SubstitutionOutcome::Replaced:
        at = Put(Put(at, "..."), std::string_view(entry.newName).substr(0, wad::NameLength));
        std::fill(at, text + facts.partEnd[2], '\0');
        break;
    }
}

// The comparison row of table entry `entry` in slot `slot`, with its outcome,
// for record number `number` of `digits` digits: its facts and where its parts end.
RowFacts ComparisonRow(const SubstitutionTable& table, std::uint64_t number, std::size_t digits, std::size_t slot,
                       std::size_t entry, SubstitutionOutcome outcome) {
    RowFacts row{.tell = TellComparison, .source = &table, .number = number,
                 .item = static_cast<std::uint32_t>(entry),
                 .detail = static_cast<std::uint32_t>(slot) | static_cast<std::uint32_t>(outcome) << 2,
                 .endsLine = true};
    const std::size_t shown = Comparing.size() + 1 + digits + SlotPart[slot].size() + table.entries[entry].oldName.size();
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
    return row;
}

}  // namespace

bool ConvertSidedefTextures(LumpPass& pass, const SubstitutionTable& table, bool protect) {
    MessagePanel& panel = pass.panel;
    bool workChanged = false;
    // A map names few textures many times over: each distinct name is run
    // through the table once per lump, keyed by its 8 upper-cased bytes.
    RunCache runs;
    // Each slot's comparison row for each entry, for a number of no digits.
    std::vector<RowFacts> rows;
    rows.reserve(SlotPart.size() * table.entries.size());
    for (std::size_t s = 0; s < SlotPart.size(); ++s) {
        for (std::size_t k = 0; k < table.entries.size(); ++k) {
            const SubstitutionOutcome outcome = protect && table.oldNameSupported[k] ? SubstitutionOutcome::Protected
                                                : table.entries[k].newName.empty() ? SubstitutionOutcome::Unchanged
                                                                                   : SubstitutionOutcome::Replaced;
            rows.push_back(ComparisonRow(table, 0, 0, s, k, outcome));
        }
    }
    // A log line's part after the record's number, for each slot and entry.
    std::vector<std::string> logTails;
    logTails.reserve(SlotPart.size() * table.entries.size());
    for (std::string_view slot : SlotPart) {
        for (const TextureSubstitution& entry : table.entries) {
            logTails.push_back(std::string(slot).append(entry.oldName).append(Fixed));
        }
    }
    MessagePanel::PartColours kept = panel.ColoursOf(KeptColours);
    MessagePanel::PartColours changed = panel.ColoursOf(ChangedColours);
    // The records' numbers, counted on from the first one's.
    CountedNumber number(std::uint64_t{pass.entry.lumpOffset} + 1);
    bool firstRecord = true;
    wad::ForEachLumpRecord(
        pass.sourceFile, pass.workFile, pass.entry.lumpOffset, pass.entry.lumpSize, wad::SidedefRecord::Size,
        [&](std::span<std::uint8_t> record, std::uint64_t) {
            if (!firstRecord) number.Advance(wad::SidedefRecord::Size);
            firstRecord = false;
            // Decide.
            std::array<const SubstitutionRun*, 3> slotRun{};
            runs.MakeRoom(slotRun.size());
            for (std::size_t s = 0; s < slotRun.size(); ++s) {
                const auto bytes = wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]);
                std::uint64_t key;
                std::memcpy(&key, bytes.data(), sizeof key);
                key = UpperCaseNameBytes(key);
                slotRun[s] = &runs.Find(key, [&] {
                    std::string upper(wad::NameLength, '\0');
                    std::memcpy(upper.data(), &key, sizeof key);
                    return ApplySubstitutions(table, protect, std::move(upper));
                });
            }
            // Show: each row kept as its facts, each log line formatted in place.
            panel.SetForeground(ReportColour);
            if (kept[0].background != panel.Background()) {
                kept = panel.ColoursOf(KeptColours);
                changed = panel.ColoursOf(ChangedColours);
            }
            bool recordChanged = false;
            const std::string_view digits = number.Digits();
            for (std::size_t s = 0; s < slotRun.size(); ++s) {
                for (const SubstitutionMatch& match : slotRun[s]->matches) {
                    const std::size_t k = match.entryNumber - 1;
                    // The row as made for a number of no digits, then moved on by its digits.
                    RowFacts row = rows[s * table.entries.size() + k];
                    row.number = number.Value();
                    for (auto& end : row.partEnd) end = static_cast<std::uint8_t>(end + digits.size());
                    if (match.outcome == SubstitutionOutcome::Protected) {
                        panel.ShowRow(row, kept);
                        continue;
                    }
                    panel.ShowRow(row, changed);
                    recordChanged = true;
                    workChanged = true;
                    if (match.outcome == SubstitutionOutcome::Replaced) {
                        const std::string& tail = logTails[s * table.entries.size() + k];
                        pass.log.WriteFormatted(LogHead.size() + digits.size() + tail.size(), [&](char* at) {
                            std::memcpy(at, LogHead.data(), LogHead.size());
                            at = Put(at + LogHead.size(), digits);
                            return Put(at, tail);
                        });
                    }
                    panel.SetForeground(ReportColour);
                }
            }
            // Write.
            if (!recordChanged) return false;
            for (std::size_t s = 0; s < slotRun.size(); ++s) {
                auto bytes = wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]);
                // A run's slotName is 8 bytes, padded or upper-cased.
                std::memcpy(bytes.data(), slotRun[s]->slotName.data(), wad::NameLength);
            }
            return true;
        });
    return workChanged;
}

}  // namespace vorn::importer
