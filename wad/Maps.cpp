/*
 * Finds the maps in a directory that is already read, and gathers the distinct names out of a
 * map's lumps. FindMaps goes by entry names alone and gives back directory indexes, so no lump is
 * read for it. The two gathering functions walk a lump record by record and pass its name fields
 * to a DistinctNames, which fills the caller's set by reference.
 */
#include "wad/Maps.h"

#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace vorn::wad {

bool IsMapLumpName(std::string_view name) {
    return std::find(MapLumpNames.begin(), MapLumpNames.end(), name) != MapLumpNames.end();
}

std::vector<MapEntries> FindMaps(const WadDirectory& directory) {
    const std::vector<WadEntry>& entries = directory.entries;
    std::vector<MapEntries> maps;
    for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
        // An entry that itself bears a map lump's name starts no map: in MAP01, THINGS, THINGS
        // only index 0 is a marker, with lumps 1 and 2.
        if (entries[k + 1].name != MapLumpNames.front() || IsMapLumpName(entries[k].name)) continue;
        MapEntries map{.marker = k, .lumps = {}};
        for (std::size_t j = k + 1; j < entries.size() && IsMapLumpName(entries[j].name); ++j) map.lumps.push_back(j);
        maps.push_back(std::move(map));
    }
    return maps;
}

void DistinctNames::Add(std::span<const std::uint8_t> field) {
    std::uint64_t key = 0;
    std::memcpy(&key, field.data(), std::min(sizeof key, field.size()));
    // A slot often names what the one before it named ("-" above all).
    if (key == last && any) return;
    last = key;
    // Until a first field is stored, last holds just its initial value, which must not count as a
    // match.
    any = true;
    if (!seen.Emplace(key, 0)) return;
    std::string name = LookupName(field);
    // Different bytes can still give one name, as "wall" and "WALL" do; the set folds those
    // together.
    if (!dashNamesNone || !name.starts_with('-')) names.insert(std::move(name));
}

std::set<std::string> SidedefTextureNames(const platform::BinaryFile& file, const WadEntry& sidedefs) {
    std::set<std::string> names;
    DistinctNames distinct(names, true);
    ForEachRecord(file, sidedefs.offset, sidedefs.size, SidedefRecord::Size, [&](std::span<const std::uint8_t> record) {
        for (const Field slot : SidedefRecord::TextureSlots) distinct.Add(FieldBytes(record, slot));
    });
    return names;
}

std::set<std::string> SectorFlatNames(const platform::BinaryFile& file, const WadEntry& sectors) {
    std::set<std::string> names;
    DistinctNames distinct(names, false);
    ForEachRecord(file, sectors.offset, sectors.size, SectorRecord::Size, [&](std::span<const std::uint8_t> record) {
        distinct.Add(FieldBytes(record, SectorRecord::FloorFlat));
        distinct.Add(FieldBytes(record, SectorRecord::CeilingFlat));
    });
    return names;
}

}  // namespace vorn::wad
