#include "tools/pwad/BenchmarkWad.h"

#include "tools/pwad/PwadBuilder.h"

#include <array>
#include <fstream>
#include <string_view>

namespace vorn::tools {

namespace {

using testing::LittleEndianBytes;

// DOOM textures of every kind: DOOM-only, on the importer's protected list,
// and present in both games, so that most slots meet several table entries.
constexpr std::array<std::string_view, 40> Textures = {
    "STARTAN1", "STARTAN3", "COMPUTE2", "SKULWALL", "SKULWAL3", "SP_ROCK2", "ASHWALL",  "BROWN144",
    "BRNBIGC",  "TEKWALL2", "LITEBLU3", "REDWALL1", "WOODSKUL", "LITE2",    "BLODGR3",  "SLADRIP1",
    "GRAYDANG", "MIDVINE1", "COMPTILE", "BRNPOIS2", "STARG3",   "BROWN1",   "CEMENT4",  "GRAY1",
    "SW1BRN1",  "SW2BRN1",  "PIPE2",    "DOOR3",    "BIGDOOR2", "METAL1",   "STONE2",   "WOOD4",
    "SHAWN2",   "SUPPORT2", "EXITSIGN", "-",        "SKY1",     "NUKE24",   "startan3", "STEP6",
};

// Convertible, plain and unknown thing types.
constexpr std::array<std::uint16_t, 12> ThingTypes = {9, 3001, 3002, 3005, 2001, 2013, 35, 2011, 3004, 23, 58, 2028};
// Of the things-heavy PWAD: all but one convertible.
constexpr std::array<std::uint16_t, 12> ConvertibleTypes = {9,  3002, 3003, 3005, 58, 2001,
                                                            35, 2013, 2028, 12,   50, 3001};
// Textures no entry of the substitution table names, in both games.
constexpr std::array<std::string_view, 8> KeptTextures = {"BRONZE1", "PIPES",   "MODWALL1", "SILVER1",
                                                          "-",       "STUCCO1", "WOOD8",    "TANROCK5"};

std::string Repeat(std::size_t count, std::size_t recordSize, auto&& record) {
    std::string lump;
    lump.reserve(count * recordSize);
    for (std::size_t i = 0; i < count; ++i) lump += record(i);
    return lump;
}

// The benchmark's maps, slot k of sidedef i in map `map` naming texture(map, i, k).
template <typename Texture, typename Types = decltype(ThingTypes)>
std::string BuildMaps(const BenchmarkCounts& counts, Texture&& texture, const Types& thingTypes = ThingTypes) {
    testing::PwadBuilder wad;
    for (std::size_t map = 0; map < counts.maps; ++map) {
        const std::size_t n = counts.sidedefsPerMap;
        testing::MapLumps lumps;
        lumps.things = Repeat(counts.thingsPerMap, 10, [&](std::size_t i) {
            return testing::ThingsLump({{.x = static_cast<std::int16_t>(i % 4096),
                                         .y = static_cast<std::int16_t>(i / 4096),
                                         .type = thingTypes[(i + map) % thingTypes.size()]}});
        });
        lumps.sidedefs = Repeat(n, 30, [&](std::size_t i) {
            auto name = [&](std::size_t k) { return texture(map, i, k); };
            return testing::SidedefsLump({{.upper = name(0),
                                           .lower = name(1),
                                           .middle = name(2),
                                           .sector = static_cast<std::uint16_t>(i % counts.sectorsPerMap)}});
        });
        lumps.linedefs = Repeat(n, 14, [&](std::size_t i) {
            return LittleEndianBytes(i % n, 2) + LittleEndianBytes((i + 1) % n, 2) + LittleEndianBytes(1, 2) +
                   LittleEndianBytes(0, 4) + LittleEndianBytes(i, 2) + LittleEndianBytes(0xFFFF, 2);
        });
        lumps.vertexes =
            Repeat(n, 4, [&](std::size_t i) { return LittleEndianBytes(i * 8, 2) + LittleEndianBytes(i * 4, 2); });
        lumps.segs = Repeat(n, 12, [&](std::size_t i) {
            return LittleEndianBytes(i, 2) + LittleEndianBytes(i + 1, 2) + LittleEndianBytes(0, 2) +
                   LittleEndianBytes(i, 2) + LittleEndianBytes(0, 4);
        });
        lumps.ssectors =
            Repeat(n / 4, 4, [&](std::size_t i) { return LittleEndianBytes(4, 2) + LittleEndianBytes(i * 4, 2); });
        lumps.nodes = std::string(28 * 16, '\0');
        lumps.sectors = Repeat(counts.sectorsPerMap, 26, [&](std::size_t i) {
            return testing::SectorsLump({{.floorFlat = i % counts.mflrFloorEvery ? "FLOOR4_8" : "MFLR8_1"}});
        });
        lumps.reject = std::string(counts.fullReject ? counts.sectorsPerMap * counts.sectorsPerMap / 8 : 8, '\0');
        lumps.blockmap = std::string(8, '\0');
        const std::string marker = "E" + std::to_string(map / 9 + 1) + "M" + std::to_string(map % 9 + 1);
        wad.AddMap(marker, lumps);
    }
    return wad.Build();
}

}  // namespace

std::string BenchmarkWad(const BenchmarkCounts& counts) {
    return BuildMaps(counts, [](std::size_t map, std::size_t i, std::size_t k) {
        return std::string(Textures[(i * 3 + k + map) % Textures.size()]);
    });
}

std::vector<std::string> ReadTextureNames(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        names.push_back(line);
    }
    return names;
}

std::string RandomTextureWad(const std::vector<std::string>& textures, std::uint64_t seed,
                             const BenchmarkCounts& counts) {
    // A fixed generator rather than the standard library's distributions,
    // whose results differ between library versions.
    std::uint64_t state = seed;
    return BuildMaps(counts, [&](std::size_t, std::size_t, std::size_t) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return textures[static_cast<std::size_t>((state >> 33) % textures.size())];
    });
}

std::string ThingsHeavyWad() {
    return BuildMaps(
        {.sidedefsPerMap = 750, .thingsPerMap = 40000, .sectorsPerMap = 50},
        [](std::size_t map, std::size_t i, std::size_t k) {
            return std::string(Textures[(i * 3 + k + map) % Textures.size()]);
        },
        ConvertibleTypes);
}

std::string FloorsHeavyWad() {
    return BuildMaps(
        {.sidedefsPerMap = 750, .thingsPerMap = 370, .sectorsPerMap = 40000, .fullReject = false, .mflrFloorEvery = 2},
        [](std::size_t map, std::size_t i, std::size_t k) {
            return std::string(Textures[(i * 3 + k + map) % Textures.size()]);
        });
}

std::string NothingToReplaceWad() {
    return BuildMaps({.sidedefsPerMap = 40000, .thingsPerMap = 370, .sectorsPerMap = 50},
                     [](std::size_t map, std::size_t i, std::size_t k) {
                         return std::string(KeptTextures[(i * 3 + k + map) % KeptTextures.size()]);
                     });
}

std::string ManySmallMapsWad() {
    return BenchmarkWad({.maps = 36, .sidedefsPerMap = 120, .thingsPerMap = 60, .sectorsPerMap = 30});
}

}  // namespace vorn::tools
