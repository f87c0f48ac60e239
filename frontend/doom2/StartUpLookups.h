// What a DOOM II engine looks up before it plays a map: the switch list, the
// wall animations and the sky of the slot a game begins on, all by texture
// name, and its flats and sprites by the range markers. Told as facts (what,
// which name, which maps); the report words them as what stops the engine,
// the texture merge as what is still missing.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "wad/WadDirectory.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn::doom2 {

// A texture the engine looks up at start-up and does not find.
struct MissingLookup {
    enum class Kind {
        Switch,          // `name`: a texture of the switch list (every episode's)
        AnimationEnd,    // `first` to `name`: the last frame is undefined
        AnimationCycle,  // `first` to `name`: the last frame comes before the first
        Sky,             // `name`: the sky every game looks up
        SkyOfSlots,      // `name`: the sky of slots `firstSlot` to `lastSlot`, which the maps `maps` are on
    };
    Kind kind;
    std::string name{};
    std::string first{};
    std::vector<std::size_t> maps{};  // indexes into the slots given
    int firstSlot = 0, lastSlot = 0;
};

// `textures`: the engine's textures in number order (TEXTURE1's, then
// TEXTURE2's); `slots`: the slot of each map (MapSlots), of which those the
// engine can load (DoomTwoFacts::LoadsSlot) choose the skies. In the facts'
// order: the switches, the animations (one whose first frame is undefined is
// passed over, as the engine does), the skies of every game, the skies of slots.
std::vector<MissingLookup> MissingStartUpLookups(const DoomTwoFacts& facts, const std::vector<std::string>& textures,
                                                 const std::vector<std::optional<int>>& slots);

// The flats the engine takes from a WAD, and the markers by which it finds
// its flat and sprite ranges.
struct LumpRanges {
    std::set<std::string> flats;  // the lumps between F_START (or FF_START) and F_END (or FF_END)
    // The engine takes its flats from the last F_START to the last F_END, and
    // its sprites from the last S_START to the last S_END: a PWAD's own
    // F_START, S_START or S_END moves that range off DOOM II's. FF_START,
    // FF_END, SS_START and SS_END are names it never looks up.
    bool ownFlatStart = false;
    bool ownSpriteMarkers = false;
};

LumpRanges ReadLumpRanges(const wad::WadDirectory& directory);

}  // namespace vorn::doom2
