// The wall textures a DOOM II engine looks up by name besides the maps'
// sidedefs: at start-up the switch list and the texture animations, and at
// each level's start its sky. A name it looks up and cannot find stops it.
#pragma once

#include "wad/TextureLumps.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::merge {

// Both names of each switch, off then on: the whole list, since DOOM II
// looks up the switches of every episode.
const std::vector<std::string_view>& SwitchTextures();

// A texture animation runs through the textures numbered from `first` to
// `last` in the texture lumps' order. The engine passes over one whose first
// texture is not defined; otherwise `last` must be defined after it.
struct TextureAnimation {
    std::string_view first;
    std::string_view last;
};
const std::vector<TextureAnimation>& TextureAnimations();

// SKY1 for MAP01-MAP11, SKY2 for MAP12-MAP20, SKY3 from MAP21 on. A new
// game, a warp or a demo looks up SKY3 before the map's own sky, so SKY3 is
// always needed.
std::string_view SkyTexture(int mapNumber);

// What still stops the engine with `textures` loaded: one line per cause,
// each giving the name and what looks it up ("SW1BLUE (switch list)").
// `mapTextures` are the names the maps' sidedefs use, each with the maps that
// use it ("MAP01 MAP03"); `mapNumbers` the MAPnn slots the PWAD fills.
struct MapTextureUse {
    std::string name;
    std::string maps;
};
std::vector<std::string> MissingLookups(const std::vector<wad::TextureDefinition>& textures,
                                        const std::vector<MapTextureUse>& mapTextures,
                                        const std::vector<int>& mapNumbers);

}  // namespace vorn::merge
