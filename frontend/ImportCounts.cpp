/*
 * Counts what an import changed, from one of two sources, and words the result. Where an original
 * was kept, the map lumps of both files are paired in directory order and compared record by
 * record, which gives exact counts of slots, things and floors. Otherwise the counts come from
 * FixedSlots, which has been fed the log's lines in their order and joins the lines about one slot
 * into a run through the substitution table. The log cannot tell every renamed slot from one that
 * kept its name, so its counts have a certain part and an "up to" part.
 */
#include "frontend/ImportCounts.h"

#include "frame/WordWrap.h"
#include "frontend/doom2/SafeText.h"
#include "frontend/doom2/ThingKinds.h"
#include "platform/DosError.h"
#include "platform/UpperCase.h"
#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/WadDirectory.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

namespace vorn::frontend {

namespace {

// Which of the converted lumps an entry is, by the importer's own test of its name.
enum class LumpKind { None, Sidedefs, Things, Sectors };

// SIDEDEFS and THINGS match anywhere in the name, SECTORS at its start alone. Both files are
// sorted by this same test, so their lumps can be paired by position.
LumpKind KindOf(const wad::WadEntry& entry) {
    const std::string name = wad::StoredName(entry);
    if (name.find("SIDEDEFS") != std::string::npos) return LumpKind::Sidedefs;
    if (name.find("THINGS") != std::string::npos) return LumpKind::Things;
    if (name.starts_with("SECTORS")) return LumpKind::Sectors;
    return LumpKind::None;
}

// Bytes in one record of the kind; 0 for None, which ConvertedLumps filters out before a size is
// used to step through a lump.
std::size_t RecordSize(LumpKind kind) {
    switch (kind) {
        case LumpKind::Sidedefs: return wad::SidedefRecord::Size;
        case LumpKind::Things: return wad::ThingRecord::Size;
        case LumpKind::Sectors: return wad::SectorRecord::Size;
        case LumpKind::None: break;
    }
    return 0;
}

// The converted lumps in directory order, each place in the file once: the
// merge may move lumps, never these.
std::vector<const wad::WadEntry*> ConvertedLumps(const wad::WadDirectory& directory) {
    std::vector<const wad::WadEntry*> lumps;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (const wad::WadEntry& entry : directory.entries) {
        // An entry too short for one record has nothing to compare.
        if (KindOf(entry) == LumpKind::None || entry.size < RecordSize(KindOf(entry))) continue;
        // Two entries with the same offset and size are the same bytes, so the second would count
        // each change twice. The pointers lead into `directory`, which must outlive the list.
        if (seen.insert({entry.offset, entry.size}).second) lumps.push_back(&entry);
    }
    return lumps;
}

// Each key pairs the value before with the value after, so every distinct change has its own
// count. The maps' order is the order in which the names are listed later.
struct Tallies {
    std::map<std::pair<std::string, std::string>, std::uint64_t> textures, floors;
    std::map<std::pair<int, int>, std::uint64_t> things;
    std::uint64_t slotsRenamed = 0;
};

// Compares one record with its partner and counts the differences. Each texture slot of a sidedef
// counts by itself, so one record may add several changes. Names are compared as LookupName gives
// them, not as raw bytes.
void CompareRecords(LumpKind kind, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                    Tallies& tallies) {
    auto name = [](std::span<const std::uint8_t> record, wad::Field field) {
        return wad::LookupName(wad::FieldBytes(record, field));
    };
    switch (kind) {
        case LumpKind::Sidedefs:
            for (const wad::Field field : wad::SidedefRecord::TextureSlots) {
                std::string from = name(before, field), to = name(after, field);
                if (from == to) continue;
                ++tallies.slotsRenamed;
                ++tallies.textures[{std::move(from), std::move(to)}];
            }
            break;
        case LumpKind::Things: {
            const auto type = [](std::span<const std::uint8_t> record) {
                return static_cast<int>(wad::DecodeLittleEndian(wad::FieldBytes(record, wad::ThingRecord::Type)));
            };
            if (type(before) != type(after)) ++tallies.things[{type(before), type(after)}];
            break;
        }
        case LumpKind::Sectors: {
            std::string from = name(before, wad::SectorRecord::FloorFlat);
            std::string to = name(after, wad::SectorRecord::FloorFlat);
            if (from != to) ++tallies.floors[{std::move(from), std::move(to)}];
            break;
        }
        case LumpKind::None: break;
    }
}

// The records of the two lumps side by side, a block of each at a time.
void CompareLumps(const platform::BinaryFile& original, const wad::WadEntry& before,
                  const platform::BinaryFile& converted, const wad::WadEntry& after, Tallies& tallies) {
    // CompareFiles has checked that both lumps are of one kind and size, so the kind of the first
    // serves for both.
    const LumpKind kind = KindOf(before);
    const std::size_t size = RecordSize(kind);
    wad::RecordBlocks first(original, before.offset, before.size, size);
    wad::RecordBlocks second(converted, after.offset, after.size, size);
    const std::uint64_t count = std::min(first.Count(), second.Count());
    // `at` counts records and moves on a block at a time, while `k` below counts bytes inside the
    // block.
    for (std::uint64_t at = 0; at < count; at += first.PerBlock()) {
        const std::span<const std::uint8_t> a = first.Read(original, at);
        const std::span<const std::uint8_t> b = second.Read(converted, at);
        // Stops at the shorter of the two blocks and before a cut-off record, so both subspans are
        // whole records.
        for (std::size_t k = 0; k + size <= std::min(a.size(), b.size()); k += size) {
            CompareRecords(kind, a.subspan(k, size), b.subspan(k, size), tallies);
        }
    }
}

// The two files compared; nullopt, and `why`, when they cannot be.
std::optional<Tallies> CompareFiles(platform::FileSystem& files, const std::string& original,
                                    const std::string& converted, std::string& why) {
    try {
        const platform::BinaryFile before = files.OpenBinary(original, platform::BinaryAccess::Read);
        const platform::BinaryFile after = files.OpenBinary(converted, platform::BinaryAccess::Read);
        const wad::WadDirectory beforeDirectory = wad::ReadWadDirectory(before);
        const wad::WadDirectory afterDirectory = wad::ReadWadDirectory(after);
        const auto beforeLumps = ConvertedLumps(beforeDirectory);
        const auto afterLumps = ConvertedLumps(afterDirectory);
        // The counts are compared first because std::equal takes no end for the second list and
        // would run past a shorter one. Equal kinds and sizes, pair by pair, are what makes a
        // comparison by position meaningful.
        const bool same = beforeLumps.size() == afterLumps.size() &&
                          std::equal(beforeLumps.begin(), beforeLumps.end(), afterLumps.begin(),
                                     [](const wad::WadEntry* a, const wad::WadEntry* b) {
                                         return KindOf(*a) == KindOf(*b) && a->size == b->size;
                                     });
        if (!same) {
            why = "its map lumps are not the converted file's";
            return std::nullopt;
        }
        Tallies tallies;
        for (std::size_t k = 0; k < beforeLumps.size(); ++k) {
            CompareLumps(before, *beforeLumps[k], after, *afterLumps[k], tallies);
        }
        return tallies;
    } catch (const platform::DosError& error) {
        why = error.what();
    } catch (const wad::WadFormatError& error) {
        why = error.what();
    }
    return std::nullopt;
}

// These counts come from records compared directly, so none is marked "up to".
std::vector<NameChange> NameChanges(const std::map<std::pair<std::string, std::string>, std::uint64_t>& tallies) {
    std::vector<NameChange> changes;
    for (const auto& [names, count] : tallies) changes.push_back({names.first, names.second, count, false});
    return changes;
}

std::string Count(std::uint64_t n) { return std::to_string(n); }

std::string Shown(const std::string& name) { return name.empty() ? "(blank name)" : doom2::SafeText(name); }

}  // namespace

// Follows one slot through the table. With the entries A -> AB and then AB -> C, a line with old
// name A opens a run whose name is AB and whose next entry is 1; a line with AB for the same
// record and slot finds entry 1, and the run ends as C. Close then counts one slot under A and C.
// Lines must come in log order, since a line for another slot ends the run.
void FixedSlots::Add(const importer::LogLine& said) {
    if (said.kind != importer::LogLine::Kind::TextureReplaced) return;
    // The first entry from `from` on with the line's old name that replaces.
    auto find = [&](std::size_t from) -> std::optional<std::size_t> {
        if (table == nullptr) return std::nullopt;
        for (std::size_t k = from; k < table->entries.size(); ++k) {
            const importer::TextureSubstitution& candidate = table->entries[k];
            if (candidate.oldName == said.oldName && !candidate.newName.empty()) return k;
        }
        return std::nullopt;
    };
    // The line goes on the slot's run when the run's name begins with its old
    // name and a later entry than the run's last one has that old name.
    const bool sameSlot =
        open && run.known && said.record == run.record && said.slot == run.slot && run.name.starts_with(said.oldName);
    // The search starts behind the last entry used. The same old name again, with no later entry
    // for it, therefore begins a new run, even with equal record and slot.
    std::optional<std::size_t> entry = sameSlot ? find(run.next) : std::nullopt;
    if (!entry) {
        // The finished run must be counted before it is overwritten.
        Close();
        run = Run{std::string(said.record), said.slot, std::string(said.oldName), {}, 0, true};
        open = true;
        entry = find(0);
    }
    if (!entry) {
        // The run stays open, so that Close still counts its slot, but no later line can join it,
        // as its name is not known.
        run.known = false;
        return;
    }
    run.name = table->entries[*entry].newName;
    run.next = *entry + 1;
}

// Counts the open run once; without an open run it does nothing, so calling it twice is harmless.
void FixedSlots::Close() {
    if (!open) return;
    open = false;
    // The table's name is cut at its first NUL, if it has one. An unknown end becomes the empty
    // name.
    const std::string end =
        run.known ? platform::UpperCaseLetters(run.name.substr(0, run.name.find('\0'))) : std::string();
    // A slot that began with ASHWALL and ends as ASHWALL2 may have held ASHWALL2 from the start,
    // so it adds to `slots` alone. One that ends as a name not beginning with ASHWALL must have
    // changed, and adds to `surelyRenamed` too.
    Tally& tally = tallies[{run.first, end}];
    ++tally.slots;
    // The slot's name began with the first old name, upper-cased as it was compared.
    if (run.known && !end.starts_with(run.first)) ++tally.surelyRenamed;
}

// The last run has no line behind it to close it. Closing it in a copy counts it here and leaves
// this object ready for more lines.
std::map<std::pair<std::string, std::string>, FixedSlots::Tally> FixedSlots::Tallies() const {
    FixedSlots copy = *this;
    copy.Close();
    return copy.tallies;
}

std::uint64_t FixedSlots::Slots() const {
    std::uint64_t slots = 0;
    for (const auto& [names, tally] : Tallies()) slots += tally.slots;
    return slots;
}

// Tries the two files first and falls back to the log's runs. When the comparison fails, its
// reason stays in `notCompared` beside the log's counts.
ImportCounts CountImport(platform::FileSystem& files, const std::string& original, const std::string& converted,
                         const FixedSlots& fixed) {
    ImportCounts counts;
    if (!original.empty()) {
        if (auto tallies = CompareFiles(files, original, converted, counts.notCompared)) {
            counts.fromFiles = true;
            counts.slotsRenamed = tallies->slotsRenamed;
            const std::uint64_t marked = fixed.Slots();
            // With 120 slots marked and 114 renamed, 6 kept their name. The test before the
            // subtraction keeps the unsigned result from wrapping when the log marks fewer.
            counts.slotsKeptName = marked > counts.slotsRenamed ? marked - counts.slotsRenamed : 0;
            counts.textures = NameChanges(tallies->textures);
            counts.floors = NameChanges(tallies->floors);
            for (const auto& [types, count] : tallies->things)
                counts.things.push_back({types.first, types.second, count});
            // Kinds with equal counts stay in the map's order, by old and then new type number.
            std::stable_sort(counts.things.begin(), counts.things.end(),
                             [](const ThingChange& a, const ThingChange& b) { return a.count > b.count; });
            return counts;
        }
    }
    // Slots not surely renamed go into the perhaps count. For ASHWALL to ASHWALL2 with 114 slots
    // that is 0 renamed and 114 perhaps, and the entry is shown as "up to 114".
    for (const auto& [names, tally] : fixed.Tallies()) {
        counts.slotsRenamed += tally.surelyRenamed;
        counts.slotsPerhapsUnchanged += tally.slots - tally.surelyRenamed;
        counts.textures.push_back({names.first, names.second, tally.slots, tally.surelyRenamed < tally.slots});
    }
    return counts;
}

std::vector<std::string> TextureItems(const std::vector<NameChange>& changes) {
    std::vector<std::string> items;
    for (const NameChange& change : changes) {
        // An empty new name is shown as unknown, while an empty old name is a blank one.
        const std::string to = change.to.empty() ? std::string("?") : Shown(change.to);
        items.push_back(Shown(change.from) + " -> " + to + " (" + (change.upTo ? "up to " : "") + Count(change.count) +
                        ")");
    }
    return items;
}

std::vector<std::string> ThingItems(const std::vector<ThingChange>& changes) {
    std::vector<std::string> items;
    for (const ThingChange& change : changes) {
        items.push_back(doom2::ThingChangeWords(change.from, change.to, change.count));
    }
    return items;
}

// From the log the clause ends early, with the source and any reason why the original was not
// compared: things and floors have no count there, and "no thing converted" would be a false
// statement.
std::string CountsClause(const ImportCounts& counts) {
    std::string clause =
        Count(counts.slotsRenamed) + " wall texture slot" + (counts.slotsRenamed == 1 ? "" : "s") + " renamed";
    if (!counts.fromFiles && counts.slotsPerhapsUnchanged > 0) {
        clause += " and up to " + Count(counts.slotsPerhapsUnchanged) + " more";
    }
    if (!counts.textures.empty()) clause += " (" + frame::ListedWithAnd(TextureItems(counts.textures)) + ")";
    if (!counts.fromFiles) {
        return clause + ", counted from the log, which cannot count things" +
               (counts.notCompared.empty() ? std::string() : " (the original: " + counts.notCompared + ")");
    }
    clause +=
        counts.things.empty() ? ", no thing converted" : ", things: " + frame::ListedWithAnd(ThingItems(counts.things));
    if (!counts.floors.empty()) clause += ", floors: " + frame::ListedWithAnd(TextureItems(counts.floors));
    return clause;
}

// Adds to what `fixed` already holds. After a failure half-way, the lines read before it remain
// counted there.
bool ReadFixedSlots(platform::FileSystem& files, const std::string& logPath, FixedSlots& fixed) {
    try {
        platform::TextInput log = files.ReadTextFile(logPath);
        while (!log.AtEnd()) {
            const std::string line = log.ReadLine();
            fixed.Add(importer::ParseLogLine(line));
        }
        return true;
    } catch (const platform::DosError&) {
        return false;
    }
}

}  // namespace vorn::frontend
