// The maps of a WAD as the engine reads them, and the names their records
// give: one finder for every tool that looks at a WAD's maps.
#pragma once

#include "platform/DosFile.h"
#include "wad/KeyTable.h"
#include "wad/WadDirectory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::wad {

// The lumps that follow a map's marker, in the order the engine reads them.
inline constexpr std::array<std::string_view, 10> MapLumpNames = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};

bool IsMapLumpName(std::string_view name);

struct MapEntries {
    std::size_t marker = 0;          // the marker's directory index
    std::vector<std::size_t> lumps;  // the directory indexes of its lumps, in order
};

// Every map of the directory: an entry whose next entry is THINGS, since the
// engine reads a map's lumps from the places behind the marker it looked up,
// THINGS first, whatever the marker is called; its lumps run to the first
// name that is none of a map's. Which of them the engine can load by a slot's
// name is a question of the marker's name, which the caller answers.
std::vector<MapEntries> FindMaps(const WadDirectory& directory);

// The distinct names of 8-byte name fields: a map names few names many times
// over, so each field is made a name once for each distinct run of bytes.
class DistinctNames {
public:
    // `dashNamesNone`: a name beginning with '-' is a wall's "no texture".
    DistinctNames(std::set<std::string>& names, bool dashNamesNone) : names(names), dashNamesNone(dashNamesNone) {}
    void Add(std::span<const std::uint8_t> field);

private:
    std::set<std::string>& names;
    bool dashNamesNone;
    // The 8 bytes of each name seen, as one number: a map's sidedefs hand
    // over millions of fields, nearly all seen before, and this lookup is
    // most of the walk's work.
    KeyTable<char> seen;
    std::uint64_t last = 0;
    bool any = false;
};

// The names the upper, lower and middle slots of a SIDEDEFS lump give, as the
// engine looks them up, each once; "-" and every name beginning with it name
// no texture and are left out. Read in blocks of a fixed size.
std::set<std::string> SidedefTextureNames(const platform::BinaryFile& file, const WadEntry& sidedefs);

// The floor and ceiling flats a SECTORS lump names, as the engine looks them
// up, each once.
std::set<std::string> SectorFlatNames(const platform::BinaryFile& file, const WadEntry& sectors);

}  // namespace vorn::wad
