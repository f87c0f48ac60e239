// What the conversion report needs to know of a WAD: its maps, the wall
// textures their sidedefs name, their sector tags, things and line specials.
#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::report {

struct MapSurvey {
    std::string marker;
    std::size_t directoryIndex = 0;
    std::set<std::string> textures;   // as the engine looks them up: cut at NUL, upper case; "-" names none
    std::map<int, int> sectorTags;    // tag -> number of sectors
    std::map<int, int> thingTypes;    // type -> number of things
    std::map<int, int> lineSpecials;  // special -> number of lines
};

struct WadSurvey {
    std::vector<std::string> lumpNames;  // directory order, as stored up to the first NUL
    std::vector<MapSurvey> maps;
    // The names of the file's own TEXTURE1 and TEXTURE2 (the last of each
    // name): the engine takes them in place of the IWAD's.
    std::optional<std::set<std::string>> texture1, texture2;
};

struct NotAWad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raises NotAWad when the header, the directory or a lump does not fit the
// file, and DosError when reading fails.
WadSurvey SurveyWad(const platform::BinaryFile& file);

}  // namespace vorn::report
