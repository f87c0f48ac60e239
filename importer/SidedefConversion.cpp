#include "importer/SidedefConversion.h"

#include "importer/Colours.h"
#include "importer/MessageText.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorn::importer {

namespace {

std::string PaddedName(const std::string& name) {
    std::string padded = name;
    padded.resize(wad::NameLength, '\0');
    return padded;
}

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
// A log line's start, before the record's number.
constexpr std::string_view LogHead = " Comparing Textures ";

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
// for a record number of no digits: its facts and where its parts end.
RowFacts ComparisonRow(const SubstitutionTable& table, std::size_t slot, std::size_t entry,
                       SubstitutionOutcome outcome) {
    RowFacts row{.tell = TellComparison, .source = &table, .item = static_cast<std::uint32_t>(entry),
                 .detail = static_cast<std::uint32_t>(slot) | static_cast<std::uint32_t>(outcome) << 2,
                 .endsLine = true};
    const std::size_t shown = Comparing.size() + 1 + SlotPart[slot].size() + table.entries[entry].oldName.size();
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

// A log line's part after the record's number: " 1= ", the oldName, "...FIXED".
// A matched oldName begins an 8-byte name, so the longest is 20 bytes.
struct LogTail {
    static constexpr std::size_t Room = 24;
    std::array<char, Room> bytes{};
    std::size_t size = 0;
};

// The wording of one lump's comparisons: for each slot and table entry, its
// panel row and its log line's tail, and the colours of kept and changed rows.
class ComparisonWords {
public:
    ComparisonWords(const SubstitutionTable& table, bool protect, MessagePanel& panel) : entries(table.entries.size()) {
        rows.reserve(SlotPart.size() * entries);
        tails.reserve(SlotPart.size() * entries);
        for (std::size_t s = 0; s < SlotPart.size(); ++s) {
            for (std::size_t k = 0; k < entries; ++k) {
                const TextureSubstitution& entry = table.entries[k];
                rows.push_back(ComparisonRow(table, s, k, OutcomeOf(table, protect, k)));
                LogTail tail;
                const std::string text = std::string(SlotPart[s]).append(entry.oldName).append(Fixed);
                tail.size = std::min(text.size(), LogTail::Room);
                std::copy_n(text.begin(), tail.size, tail.bytes.begin());
                tails.push_back(tail);
            }
        }
        FollowBackground(panel);
    }

    // What a slot that meets table entry `k` comes to, when it meets it at all.
    static SubstitutionOutcome OutcomeOf(const SubstitutionTable& table, bool protect, std::size_t k) {
        return protect && table.oldNameSupported[k] ? SubstitutionOutcome::Protected
               : table.entries[k].newName.empty()   ? SubstitutionOutcome::Unchanged
                                                    : SubstitutionOutcome::Replaced;
    }

    // Slot `s` meeting table entry `k` (counted from 0) with `outcome`, as a panel row.
    MessagePanel::TemplateRow Row(std::size_t s, std::size_t k, SubstitutionOutcome outcome) const {
        return {&rows[s * entries + k], outcome == SubstitutionOutcome::Protected ? &kept : &changed};
    }
    const LogTail& Tail(std::size_t s, std::size_t k) const { return tails[s * entries + k]; }
    // The background that both colourings hold.
    int Background() const { return kept[0].background; }

    // Whether the colours hold the panel's background.
    bool Follows(const MessagePanel& panel) const { return madeColours && kept[0].background == panel.Background(); }
    // The colours made anew when the panel's background has changed; the
    // rows held in the old ones keep them.
    void FollowBackground(MessagePanel& panel) {
        if (Follows(panel)) return;
        panel.KeepRows();
        kept = panel.ColoursOf(KeptColours);
        changed = panel.ColoursOf(ChangedColours);
        madeColours = true;
    }

private:
    std::size_t entries;
    std::vector<RowFacts> rows;
    std::vector<LogTail> tails;
    MessagePanel::PartColours kept{};
    MessagePanel::PartColours changed{};
    bool madeColours = false;
};

// What one slot's name comes to, worded: its panel rows, each with the log
// line that follows it if any (rows and tails [first, first + count) of the
// outcomes' pools), and the name the slot is left with.
struct SlotOutcome {
    std::uint64_t name = 0;
    bool changes = false;  // met an entry that it does not protect
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t firstLine = 0;  // of the log lines' tails
    std::uint32_t logLines = 0;
    std::uint32_t logTailBytes = 0;
    std::uint32_t parts = 0;    // of all its rows
    std::uint32_t longest = 0;  // its longest row, for a number of no digits
    bool plain = true;          // every row ends its line and shows a first part
    // The counts and flags below, made once, for a record to add up.
    std::uint64_t sums = 0;
    std::uint8_t flags = 0;
};

// A record's number has at most 10 digits: a lump starts below 2^32 and holds
// fewer than 2^32 bytes.
constexpr std::size_t MaxNumberDigits = 10;

// Rows, parts, log lines and log tail bytes, 16 bits each in one number, so
// that a record adds up its three slots in one step. A slot meets each of the
// 286 entries at most once, so three slots' sums stay far below 2^16.
constexpr std::uint64_t PackedSums(std::uint64_t rows, std::uint64_t parts, std::uint64_t lines, std::uint64_t tailBytes) {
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
    SlotOutcomes(const SubstitutionTable& table, bool protect, const ComparisonWords& words, MessagePanel& panel)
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

    // Whether `names` more would not fit, so that what was handed out would move.
    bool Full(std::size_t names) const {
        return outcomes.size() + names > MaxRememberedNames || rows.size() + names * rowsPerName > rows.capacity();
    }
    // Forgets every name, with the panel's rows first copied out of their templates.
    void Forget() {
        panel.KeepRows();
        outcomes.clear();
        rows.clear();
        tails.clear();
        lines.clear();
        runs.clear();
        for (Slot* slot : {&slots[0], &slots[1], &slots[2], &nameRuns}) std::fill(slot->index.begin(), slot->index.end(), Empty);
    }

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
    SlotOutcome Make(std::size_t s, std::uint64_t key) {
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
        for (const SubstitutionMatch& match : run.matches) {
            const std::size_t k = match.entryNumber - 1;
            const MessagePanel::TemplateRow row = words.Row(s, k, match.outcome);
            rows.push_back(row);
            outcome.parts += row.facts->parts;
            outcome.longest = std::max<std::uint32_t>(outcome.longest, row.facts->partEnd[row.facts->parts - 1]);
            outcome.plain = outcome.plain && row.facts->endsLine && row.facts->partEnd[0] > 0;
            outcome.changes |= match.outcome != SubstitutionOutcome::Protected;
            if (match.outcome != SubstitutionOutcome::Replaced) {
                tails.push_back(nullptr);
                continue;
            }
            tails.push_back(&words.Tail(s, k));
            lines.push_back(&words.Tail(s, k));
            ++outcome.logLines;
            outcome.logTailBytes += static_cast<std::uint32_t>(words.Tail(s, k).size);
        }
        outcome.sums = PackedSums(outcome.count, outcome.parts, outcome.logLines, outcome.logTailBytes);
        outcome.flags = static_cast<std::uint8_t>((outcome.changes ? ChangesFlag : 0) |
                                                  (!outcome.plain || outcome.longest + MaxNumberDigits > PanelWidth ? UnheldFlag : 0));
        return outcome;
    }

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

// A record's log line start: LogHead and the record's number, remade when the number moves on.
class LogLineHead {
public:
    static constexpr std::size_t Room = 48;
    LogLineHead() { std::copy(LogHead.begin(), LogHead.end(), bytes.begin()); }
    void SetNumber(std::string_view digits) {
        std::copy(digits.begin(), digits.end(), bytes.begin() + LogHead.size());
        size = LogHead.size() + digits.size();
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

// What the table makes of one record: each slot's outcome, whether the
// record changes, and what is known of its rows and log lines.
struct RecordOutcome {
    std::array<const SlotOutcome*, 3> slot{};
    std::uint64_t sums = 0;  // its slots' sums
    std::uint8_t flags = 0;  // its slots' flags
    bool Changes() const { return flags & ChangesFlag; }
};

RecordOutcome DecideRecord(std::span<const std::uint8_t> record, SlotOutcomes& outcomes) {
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
    void Show(MessagePanel& panel, const SlotOutcomes& outcomes) {
        if (records == 0) return;
        // The last rows, gathered from the newest record back.
        std::array<MessagePanel::NumberedRow, PanelRows> rowsShown;
        const std::size_t wanted = std::min<std::uint64_t>(rows, PanelRows);
        std::size_t filled = 0;
        for (std::uint32_t k = 0; k < kept && filled < wanted; ++k) {
            const Record& record = last[(newest + PanelRows - k) % PanelRows];
            for (std::size_t s = record.slot.size(); s-- > 0 && filled < wanted;) {
                const auto slotRows = outcomes.Rows(*record.slot[s]);
                for (std::size_t i = slotRows.size(); i-- > 0 && filled < wanted;) {
                    rowsShown[wanted - ++filled] = {slotRows[i], record.number, record.digits};
                }
            }
        }
        panel.ShowHeldRows(rows, parts, std::span(rowsShown.data(), wanted));
        records = 0;
        rows = 0;
        parts = 0;
        kept = 0;
    }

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

// Shows a record's comparison rows in turn and logs each replacement right
// after its row; while nobody looks and no log write can come between, the
// rows are held with the records before them.
void WordRecord(const RecordOutcome& decided, const SlotOutcomes& outcomes, ComparisonWords& words, LumpPass& pass,
                LogLineHead& head, const CountedNumber& number, HeldRecords& held) {
    MessagePanel& panel = pass.panel;
    panel.SetForeground(ReportColour);
    if (!words.Follows(panel)) {
        // The held rows are shown in the colours they were made in.
        held.Show(panel, outcomes);
        words.FollowBackground(panel);
    }
    const std::size_t digits = number.Digits().size();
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
        : table(table), protect(protect), panel(panel), words(table, protect, panel),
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
    // The records' numbers, counted on from the first one's.
    CountedNumber number(std::uint64_t{pass.entry.lumpOffset} + 1);
    LogLineHead head;
    head.SetNumber(number.Digits());
    bool firstRecord = true;
    // Every change is shown before anything can fail: a write of the block,
    // a read of the next, a forgetting of the names the held rows come from.
    HeldRecords held;
    wad::ForEachLumpRecord(
        pass.sourceFile, pass.workFile, pass.entry.lumpOffset, pass.entry.lumpSize, wad::SidedefRecord::Size,
        [&](std::span<std::uint8_t> record, std::uint64_t) {
            if (!firstRecord) number.Advance(wad::SidedefRecord::Size);
            firstRecord = false;
            if (outcomes.Full(wad::SidedefRecord::TextureSlots.size())) {
                held.Show(pass.panel, outcomes);
                outcomes.Forget();
            }
            const RecordOutcome decided = DecideRecord(record, outcomes);
            WordRecord(decided, outcomes, words, pass, head, number, held);
            workChanged |= decided.Changes();
            if (decided.Changes()) WriteRecord(record, decided);
            return decided.Changes();
        },
        [&] { held.Show(pass.panel, outcomes); });
    return workChanged;
}

}  // namespace vorn::importer
