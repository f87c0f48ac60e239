// What the conversion report needs to know of a WAD: its maps, the wall
// textures and flats their records name, their sector tags and specials,
// things and line specials, and the texture lumps and flats of its own.
#pragma once

#include "frontend/doom2/StartUpLookups.h"
#include "frontend/report/RaiseToTexture.h"
#include "platform/FileSystem.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn::report {

struct MapSurvey {
    std::string marker;  // as stored, up to the first NUL
    std::size_t directoryIndex = 0;
    std::set<std::string> textures;     // as the engine looks them up: cut at NUL, upper case; "-" names none
    std::set<std::string> flats;        // sector floors and ceilings, the same way
    std::map<int, int> sectorTags;      // tag -> number of sectors
    std::map<int, int> sectorSpecials;  // special -> number of sectors
    std::map<int, int> thingTypes;      // type -> number of things
    std::map<int, int> thingFlags;      // type, as the engine reads it (signed) -> the union of its things' flags
    std::map<int, int> lineSpecials;    // special -> number of lines

    // Read only for a map with such lines; none without.
    std::shared_ptr<const RaiseToTextureSurvey> raiseToTexture;
};

struct WadSurvey {
    bool iwad = false;
    wad::WadDirectory directory;
    std::set<std::string> lumpNameSet;  // every lump's name as the engine looks it up: what a patch name can find
    std::vector<MapSurvey> maps;
    // The file's own TEXTURE1, TEXTURE2 and PNAMES (the last of each name):
    // the engine takes them in place of the IWAD's.
    std::optional<std::vector<wad::TextureDefinition>> texture1, texture2;
    std::optional<std::vector<wad::PatchName>> patchNames;
    doom2::LumpRanges ranges;  // its own flats, and its own flat and sprite markers
    bool HasOwnTextureLumps() const { return texture1 || texture2; }
};

// Raises wad::WadFormatError when the header, the directory or a lump does
// not fit the file, wad::TextureLumpError for texture lumps or a PNAMES that
// the engine stops on as it reads them at start-up, and DosError when reading
// fails. The texture lumps are read whole; the maps' lumps in blocks of a
// fixed size, and lumps that several entries share are read once.
WadSurvey SurveyWad(const platform::BinaryFile& file);

}  // namespace vorn::report
