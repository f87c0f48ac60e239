// vornmkwad: writes the sample PWAD or the benchmark PWAD.
//   vornmkwad sample FILE   the two-room E1M1 of data/samples/e1m1.wad
//   vornmkwad bench FILE    27 maps, over 10 MB
#include "tools/pwad/BenchmarkWad.h"
#include "tools/pwad/SampleWad.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "sample" && std::string(argv[1]) != "bench")) {
        std::cerr << "usage: vornmkwad sample|bench FILE\n";
        return 2;
    }
    const std::string wad = std::string(argv[1]) == "sample" ? vorn::testing::Sample().Build() : vorn::tools::BenchmarkWad();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(wad.data(), static_cast<std::streamsize>(wad.size()));
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
