// Fuzz targets that need files work in a directory of their own under /tmp.
#pragma once

#include <unistd.h>
#include <cstdlib>
#include <string>

namespace vorn::fuzz {

inline void EnterScratchDirectory(const std::string& target) {
    std::string name = "/tmp/vorn-fuzz-" + target + "-XXXXXX";
    if (!::mkdtemp(name.data()) || ::chdir(name.c_str()) != 0) std::abort();
}

}  // namespace vorn::fuzz
