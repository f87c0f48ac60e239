// The benchmark's PWAD: 27 maps, more than 10 MB, over 200,000 sidedefs
// naming textures the substitution table knows, and 100,000 things.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::tools {

struct BenchmarkCounts {
    std::size_t maps = 27;
    std::size_t sidedefsPerMap = 7500;
    std::size_t thingsPerMap = 3704;
    std::size_t sectorsPerMap = 500;
    // The REJECT lump: one bit for each pair of sectors, or 8 bytes where
    // so many sectors would make it most of the PWAD.
    bool fullReject = true;
    // One sector in so many has an MFLR floor.
    std::size_t mflrFloorEvery = 3;
};

std::string BenchmarkWad(const BenchmarkCounts& counts = {});

// The same maps, their sidedefs' 1.08 million slots naming textures drawn at
// random from `textures` (DOOM's own, in the benchmark): a texture mix no
// conversion was tuned for. The same seed gives the same PWAD.
inline constexpr BenchmarkCounts RandomTextureCounts{.sidedefsPerMap = 40000};
// The names of a texture list: one a line, "#" lines and blank ones skipped.
std::vector<std::string> ReadTextureNames(const std::string& path);

std::string RandomTextureWad(const std::vector<std::string>& textures, std::uint64_t seed = 1,
                             const BenchmarkCounts& counts = RandomTextureCounts);

// PWADs each heavy on one pass, the others' lumps small: 1.08 million
// things, nearly all of types the thing pass converts; 1.08 million sectors,
// every other one with an MFLR floor; 1.08 million sidedefs whose slots name
// only textures no conversion replaces.
std::string ThingsHeavyWad();
std::string FloorsHeavyWad();
std::string NothingToReplaceWad();
// 36 small maps, E1M1 to E4M9, of the benchmark's kind: some 330 KB.
std::string ManySmallMapsWad();

}  // namespace vorn::tools
