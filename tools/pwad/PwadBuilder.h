// Writes PWADs in the DOOM format, for test fixtures, the sample and the
// benchmark: map markers with their ten lumps, any other lump, and the
// directory at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::testing {

// A name as an 8-byte field: cut at 8, padded with NUL bytes.
std::string Name8(std::string_view name);

// Writes `value` as `size` bytes, least significant first, at `offset` of `bytes`.
void PutLittleEndian(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t size);
std::string LittleEndianBytes(std::uint32_t value, std::size_t size);

struct ThingSpec {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t angle = 0;
    std::uint16_t type = 1;
    std::uint16_t flags = 7;
};

struct SidedefSpec {
    std::string upper = "-";
    std::string lower = "-";
    std::string middle = "-";
    std::uint16_t sector = 0;
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
};

struct SectorSpec {
    std::string floorFlat = "FLOOR4_8";
    std::string ceilingFlat = "CEIL3_5";
    std::int16_t floorHeight = 0;
    std::int16_t ceilingHeight = 128;
    std::int16_t light = 160;
    std::int16_t special = 0;
    std::int16_t tag = 0;
};

std::string ThingsLump(const std::vector<ThingSpec>& things);
std::string SidedefsLump(const std::vector<SidedefSpec>& sidedefs);
std::string SectorsLump(const std::vector<SectorSpec>& sectors);

// The ten lumps that follow a map marker, in the order they are written.
struct MapLumps {
    std::string things, linedefs, sidedefs, vertexes, segs, ssectors, nodes, sectors, reject, blockmap;
};

// A small map that a DOOM engine can play: a west room and an east room,
// joined by an opening, with one node between their two subsectors. The 14
// sidedefs take their names from `walls` (upper, lower, middle as the map
// uses them): sidedef 4 is the west face of the opening, whose upper and lower
// parts show; sidedef 5 its east face; the others are one-sided walls.
// Sector 0 is the west room, sector 1 the east room (a step higher, a lower ceiling).
inline constexpr std::size_t TwoRoomSidedefCount = 14;
MapLumps TwoRoomMap(const std::vector<ThingSpec>& things, const std::vector<SidedefSpec>& walls,
                    const SectorSpec& westRoom, const SectorSpec& eastRoom);

class PwadBuilder {
public:
    explicit PwadBuilder(std::string identification = "PWAD");

    // `name` is taken as raw bytes, cut or padded to 8.
    PwadBuilder& AddLump(std::string_view name, std::string data);
    // The marker (a lump of size 0) and its ten lumps.
    PwadBuilder& AddMap(std::string_view marker, const MapLumps& lumps);

    // Header at 0, the lumps' data from offset 12 in order, then the directory.
    std::string Build() const;

    std::size_t LumpCount() const { return lumps.size(); }
    // In the file Build() makes: where entry `index` stands, where its data starts.
    std::uint64_t EntryPosition(std::size_t index) const;
    std::uint64_t LumpOffset(std::size_t index) const;
    std::uint64_t DirectoryOffset() const;

private:
    struct Lump {
        std::string name;
        std::string data;
    };
    std::string identification;
    std::vector<Lump> lumps;
};

}  // namespace vorn::testing
