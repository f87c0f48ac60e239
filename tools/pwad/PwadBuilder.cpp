#include "tools/pwad/PwadBuilder.h"

#include <algorithm>
#include <array>

namespace vorn::testing {

namespace {

void Append(std::string& bytes, std::uint32_t value, std::size_t size) { bytes += LittleEndianBytes(value, size); }

void AppendSigned(std::string& bytes, std::int16_t value) { Append(bytes, static_cast<std::uint16_t>(value), 2); }

struct Vertex {
    std::int16_t x;
    std::int16_t y;
};

// The binary angle of a direction along an axis, as a seg stores it.
std::uint16_t SegAngle(Vertex from, Vertex to) {
    if (to.x > from.x) return 0x0000;
    if (to.y > from.y) return 0x4000;
    if (to.x < from.x) return 0x8000;
    return 0xC000;
}

}  // namespace

std::string Name8(std::string_view name) {
    std::string field(name.substr(0, 8));
    field.resize(8, '\0');
    return field;
}

std::string LittleEndianBytes(std::uint32_t value, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

void PutLittleEndian(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t size) {
    bytes.replace(offset, size, LittleEndianBytes(value, size));
}

std::string ThingsLump(const std::vector<ThingSpec>& things) {
    std::string lump;
    for (const ThingSpec& t : things) {
        AppendSigned(lump, t.x);
        AppendSigned(lump, t.y);
        AppendSigned(lump, t.angle);
        Append(lump, t.type, 2);
        Append(lump, t.flags, 2);
    }
    return lump;
}

std::string SidedefsLump(const std::vector<SidedefSpec>& sidedefs) {
    std::string lump;
    for (const SidedefSpec& s : sidedefs) {
        AppendSigned(lump, s.xOffset);
        AppendSigned(lump, s.yOffset);
        lump += Name8(s.upper) + Name8(s.lower) + Name8(s.middle);
        Append(lump, s.sector, 2);
    }
    return lump;
}

std::string SectorsLump(const std::vector<SectorSpec>& sectors) {
    std::string lump;
    for (const SectorSpec& s : sectors) {
        AppendSigned(lump, s.floorHeight);
        AppendSigned(lump, s.ceilingHeight);
        lump += Name8(s.floorFlat) + Name8(s.ceilingFlat);
        AppendSigned(lump, s.light);
        AppendSigned(lump, s.special);
        AppendSigned(lump, s.tag);
    }
    return lump;
}

MapLumps TwoRoomMap(const std::vector<ThingSpec>& things, const std::vector<SidedefSpec>& walls,
                    const SectorSpec& westRoom, const SectorSpec& eastRoom) {
    // The west room spans x 0..256, the east room 256..512, both y 0..256;
    // each outer wall is split in two, so there are 12 one-sided lines.
    static constexpr std::array<Vertex, 12> Vertices = {{
        {0, 0},
        {0, 128},
        {0, 256},
        {128, 256},
        {256, 256},
        {256, 0},
        {128, 0},
        {384, 256},
        {512, 256},
        {512, 128},
        {512, 0},
        {384, 0},
    }};
    // Each room is walked clockwise, so a line's right side faces into it.
    // Line 4 is the opening: its right side faces west, its left side east.
    static constexpr std::array<std::array<int, 2>, 13> Lines = {{
        {0, 1},
        {1, 2},
        {2, 3},
        {3, 4},
        {4, 5},
        {5, 6},
        {6, 0},
        {4, 7},
        {7, 8},
        {8, 9},
        {9, 10},
        {10, 11},
        {11, 5},
    }};
    constexpr int Opening = 4;
    constexpr std::uint16_t NoSide = 0xFFFF;

    MapLumps map;
    map.things = ThingsLump(things);
    for (const Vertex& v : Vertices) {
        AppendSigned(map.vertexes, v.x);
        AppendSigned(map.vertexes, v.y);
    }

    std::vector<SidedefSpec> sides(walls.begin(), walls.end());
    sides.resize(TwoRoomSidedefCount);
    std::uint16_t nextSide = 0;
    std::array<std::uint16_t, Lines.size()> rightSide{};
    for (std::size_t line = 0; line < Lines.size(); ++line) {
        const bool east = line >= 7;
        rightSide[line] = nextSide;
        sides[nextSide++].sector = east ? 1 : 0;
        std::uint16_t leftSide = NoSide;
        if (line == Opening) {
            leftSide = nextSide;
            sides[nextSide++].sector = 1;
        }
        Append(map.linedefs, static_cast<std::uint32_t>(Lines[line][0]), 2);
        Append(map.linedefs, static_cast<std::uint32_t>(Lines[line][1]), 2);
        Append(map.linedefs, line == Opening ? 4 : 1, 2);  // two-sided, or impassable
        Append(map.linedefs, 0, 2);
        Append(map.linedefs, 0, 2);
        Append(map.linedefs, rightSide[line], 2);
        Append(map.linedefs, leftSide, 2);
    }
    map.sidedefs = SidedefsLump(sides);

    auto addSeg = [&](int line, bool reversed) {
        int from = Lines[line][reversed ? 1 : 0];
        int to = Lines[line][reversed ? 0 : 1];
        Append(map.segs, static_cast<std::uint32_t>(from), 2);
        Append(map.segs, static_cast<std::uint32_t>(to), 2);
        Append(map.segs, SegAngle(Vertices[from], Vertices[to]), 2);
        Append(map.segs, static_cast<std::uint32_t>(line), 2);
        Append(map.segs, reversed ? 1 : 0, 2);
        Append(map.segs, 0, 2);
    };
    for (int line = 0; line <= 6; ++line) addSeg(line, false);
    addSeg(Opening, true);
    for (int line = 7; line <= 12; ++line) addSeg(line, false);
    Append(map.ssectors, 7, 2);
    Append(map.ssectors, 0, 2);
    Append(map.ssectors, 7, 2);
    Append(map.ssectors, 7, 2);

    // The partition runs north along x = 256: points east of it are on its
    // right, the east subsector (1); the west subsector (0) is on its left.
    for (std::int16_t v : {256, 0, 0, 256}) AppendSigned(map.nodes, v);
    for (std::int16_t v : {256, 0, 256, 512}) AppendSigned(map.nodes, v);
    for (std::int16_t v : {256, 0, 0, 256}) AppendSigned(map.nodes, v);
    Append(map.nodes, 0x8000 | 1, 2);
    Append(map.nodes, 0x8000 | 0, 2);

    map.sectors = SectorsLump({westRoom, eastRoom});
    map.reject = std::string(1, '\0');  // 2 x 2 bits: every sector sees every other

    // Blocks of 128 units from (-8, -8); a block lists every line whose
    // bounding box touches it, after the customary leading 0.
    constexpr int OriginX = -8, OriginY = -8, Columns = 5, Rows = 3, Block = 128;
    std::vector<std::vector<std::uint16_t>> lists;
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const int x0 = OriginX + column * Block;
            const int y0 = OriginY + row * Block;
            std::vector<std::uint16_t> list{0};
            for (std::size_t line = 0; line < Lines.size(); ++line) {
                Vertex a = Vertices[Lines[line][0]];
                Vertex b = Vertices[Lines[line][1]];
                if (std::max(a.x, b.x) < x0 || std::min(a.x, b.x) >= x0 + Block) continue;
                if (std::max(a.y, b.y) < y0 || std::min(a.y, b.y) >= y0 + Block) continue;
                list.push_back(static_cast<std::uint16_t>(line));
            }
            list.push_back(0xFFFF);
            lists.push_back(list);
        }
    }
    AppendSigned(map.blockmap, OriginX);
    AppendSigned(map.blockmap, OriginY);
    Append(map.blockmap, Columns, 2);
    Append(map.blockmap, Rows, 2);
    std::uint32_t word = 4 + Columns * Rows;
    for (const auto& list : lists) {
        Append(map.blockmap, word, 2);
        word += static_cast<std::uint32_t>(list.size());
    }
    for (const auto& list : lists) {
        for (std::uint16_t value : list) Append(map.blockmap, value, 2);
    }
    return map;
}

PwadBuilder::PwadBuilder(std::string identification) : identification(std::move(identification)) {}

PwadBuilder& PwadBuilder::AddLump(std::string_view name, std::string data) {
    lumps.push_back({Name8(name), std::move(data)});
    return *this;
}

PwadBuilder& PwadBuilder::AddMap(std::string_view marker, const MapLumps& map) {
    AddLump(marker, {});
    AddLump("THINGS", map.things);
    AddLump("LINEDEFS", map.linedefs);
    AddLump("SIDEDEFS", map.sidedefs);
    AddLump("VERTEXES", map.vertexes);
    AddLump("SEGS", map.segs);
    AddLump("SSECTORS", map.ssectors);
    AddLump("NODES", map.nodes);
    AddLump("SECTORS", map.sectors);
    AddLump("REJECT", map.reject);
    AddLump("BLOCKMAP", map.blockmap);
    return *this;
}

std::uint64_t PwadBuilder::LumpOffset(std::size_t index) const {
    std::uint64_t offset = 12;
    for (std::size_t i = 0; i < index; ++i) offset += lumps[i].data.size();
    return offset;
}

std::uint64_t PwadBuilder::DirectoryOffset() const { return LumpOffset(lumps.size()); }

std::uint64_t PwadBuilder::EntryPosition(std::size_t index) const { return DirectoryOffset() + 16 * index; }

std::string PwadBuilder::Build() const {
    std::string file = Name8(identification).substr(0, 4);
    Append(file, static_cast<std::uint32_t>(lumps.size()), 4);
    Append(file, static_cast<std::uint32_t>(DirectoryOffset()), 4);
    for (const Lump& lump : lumps) file += lump.data;
    std::uint64_t offset = 12;
    for (const Lump& lump : lumps) {
        Append(file, static_cast<std::uint32_t>(offset), 4);
        Append(file, static_cast<std::uint32_t>(lump.data.size()), 4);
        file += lump.name;
        offset += lump.data.size();
    }
    return file;
}

}  // namespace vorn::testing
