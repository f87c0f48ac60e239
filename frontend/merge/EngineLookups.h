// What still stops a DOOM II engine once a merge's textures are loaded: the
// names it looks up besides the maps' sidedefs (at start-up the switch list
// and the wall animations, and at each level's start its sky), as DOOM II's
// facts give them, and the maps' own walls.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "wad/TextureLumps.h"

#include <optional>
#include <string>
#include <vector>

namespace vorn::merge {

// A name the maps' sidedefs use, with the maps that use it ("MAP01 MAP03").
struct MapTextureUse {
    std::string name;
    std::string maps;
};

// One line per cause, each giving the name and what looks it up:
// "SW1BLUE (switch list)", "SKY2 (sky)", "BFALL4 (animation from BFALL1)",
// "OWN1 (MAP01)". Every switch counts, since DOOM II looks up the switches of
// every episode; an animation whose first texture is undefined is passed
// over, as the engine does; the skies are those the facts give every game
// and those of the slots in `mapSlots` (doom2::MapSlots) the engine loads,
// each sky once.
std::vector<std::string> MissingLookups(const doom2::DoomTwoFacts& facts,
                                        const std::vector<wad::TextureDefinition>& textures,
                                        const std::vector<MapTextureUse>& mapTextures,
                                        const std::vector<std::optional<int>>& mapSlots);

}  // namespace vorn::merge
