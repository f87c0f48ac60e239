// What an import changed, counted true: the wall texture slots whose name
// changed and what each name became, the things converted by kind, the
// floors. Counted from the player's original and the converted file where the
// original is kept, else from the import log, which marks "...FIXED" also a
// slot that held the DOOM II name already (ASHWALL2 meets ASHWALL's entry).
#pragma once

#include "importer/LogLines.h"
#include "importer/SubstitutionData.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn::frontend {

// The log's lines of texture slots replaced, taken one at a time: each slot's
// run of table entries, followed through the table to the name it ends as.
class FixedSlots {
public:
    // `table`: VORNPWI's; none, and the names the slots end as are not known.
    explicit FixedSlots(const importer::SubstitutionTable* table) : table(table) {}

    // A TextureReplaced line; the others are left alone.
    void Add(const importer::LogLine& said);

    struct Tally {
        std::uint64_t slots = 0;
        // Slots whose end name does not begin with the entry's old name: the
        // slot began with it, so its name changed for certain.
        std::uint64_t surelyRenamed = 0;
    };
    // The first entry's old name and the name the slot ends as ("" when not
    // known) -> their slots.
    std::map<std::pair<std::string, std::string>, Tally> Tallies() const;
    std::uint64_t Slots() const;

private:
    struct Run {
        std::string record;
        int slot = 0;
        std::string first;     // the first entry's old name
        std::string name;      // what the slot holds after the last entry, as the table gives it
        std::size_t next = 0;  // the entries below this have had their turn
        bool known = true;     // every entry was found in the table
    };
    void Close();

    const importer::SubstitutionTable* table;
    bool open = false;
    Run run;
    std::map<std::pair<std::string, std::string>, Tally> tallies;
};

struct NameChange {
    std::string from, to;  // as the engine looks them up; `to` empty: not known
    std::uint64_t count = 0;
    bool upTo = false;  // from the log: some of them may have kept their name
};

struct ThingChange {
    int from = 0, to = 0;
    std::uint64_t count = 0;
};

struct ImportCounts {
    // Counted against the kept original; false: from the log alone.
    bool fromFiles = false;
    // Why the kept original could not be compared; empty when it was, or when none was kept.
    std::string notCompared;
    std::uint64_t slotsRenamed = 0;
    // From the log: slots marked FIXED that may have kept their name. From
    // the files: those marked FIXED that did.
    std::uint64_t slotsPerhapsUnchanged = 0;
    std::uint64_t slotsKeptName = 0;
    std::vector<NameChange> textures;  // once per name, in name order
    std::vector<ThingChange> things;   // by kind, most first
    std::vector<NameChange> floors;
};

// Counts the import of `converted`: against `original` (empty: none kept)
// where both are WADs of the same map lumps, else from `fixed`. The files are
// read through wad/; a file that cannot be read leaves the count to the log.
ImportCounts CountImport(platform::FileSystem& files, const std::string& original, const std::string& converted,
                         const FixedSlots& fixed);

// "ASHWALL -> ASHWALL2 (114)" for each name, "11 Shotgun guys -> Chaingunners" for each kind of thing.
std::vector<std::string> TextureItems(const std::vector<NameChange>& changes);
std::vector<std::string> ThingItems(const std::vector<ThingChange>& changes);

// The counts as one clause of --import's summary line.
std::string CountsClause(const ImportCounts& counts);

// FixedSlots filled from the log at `logPath`; false when it cannot be read.
bool ReadFixedSlots(platform::FileSystem& files, const std::string& logPath, FixedSlots& fixed);

}  // namespace vorn::frontend
