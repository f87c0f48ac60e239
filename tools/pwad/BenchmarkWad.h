// The benchmark's PWAD: 27 maps, more than 10 MB, over 200,000 sidedefs
// naming textures the substitution table knows, and 100,000 things.
#pragma once

#include <string>

namespace vorn::tools {

struct BenchmarkCounts {
    std::size_t maps = 27;
    std::size_t sidedefsPerMap = 7500;
    std::size_t thingsPerMap = 3704;
    std::size_t sectorsPerMap = 500;
};

std::string BenchmarkWad(const BenchmarkCounts& counts = {});

}  // namespace vorn::tools
