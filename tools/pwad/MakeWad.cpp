// vornmkwad: writes the sample PWAD or one of the benchmark's PWADs.
//   vornmkwad sample FILE           the two-room E1M1 of data/samples/e1m1.wad
//   vornmkwad bench FILE            27 maps, over 10 MB
//   vornmkwad small FILE            3 maps of the benchmark's kind, a tenth of
//                                   its records each: some 120 kB
//   vornmkwad random FILE NAMES     27 maps, 68 MB, the sidedefs naming
//                                   textures drawn from the list NAMES
//   vornmkwad things|floors|unchanged FILE
//                                   27 maps heavy on one pass: 1.08 million
//                                   things, sectors, or sidedefs with
//                                   nothing to replace
//   vornmkwad maps36 FILE           36 small maps, some 330 KB
#include "tools/pwad/BenchmarkWad.h"
#include "tools/pwad/SampleWad.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string kind = argc >= 2 ? argv[1] : "";
    if (!((argc == 3 && (kind == "sample" || kind == "bench" || kind == "small" || kind == "things" ||
                         kind == "floors" || kind == "unchanged" || kind == "maps36")) ||
          (argc == 4 && kind == "random"))) {
        std::cerr << "usage: vornmkwad sample|bench|small|things|floors|unchanged|maps36 FILE"
                     " | vornmkwad random FILE NAMES\n";
        return 2;
    }
    std::string wad;
    if (kind == "sample") wad = vorn::testing::Sample().Build();
    if (kind == "bench") wad = vorn::tools::BenchmarkWad();
    if (kind == "small") {
        wad = vorn::tools::BenchmarkWad({.maps = 3, .sidedefsPerMap = 750, .thingsPerMap = 370, .sectorsPerMap = 50});
    }
    if (kind == "things") wad = vorn::tools::ThingsHeavyWad();
    if (kind == "floors") wad = vorn::tools::FloorsHeavyWad();
    if (kind == "unchanged") wad = vorn::tools::NothingToReplaceWad();
    if (kind == "maps36") wad = vorn::tools::ManySmallMapsWad();
    if (kind == "random") {
        const std::vector<std::string> names = vorn::tools::ReadTextureNames(argv[3]);
        if (names.empty()) {
            std::cerr << "no texture names in " << argv[3] << "\n";
            return 1;
        }
        wad = vorn::tools::RandomTextureWad(names);
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(wad.data(), static_cast<std::streamsize>(wad.size()));
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
