// What a DOOM II engine accepts and does with a map, as shipped in
// doom2-textures.txt and doom2-maps.txt.
#pragma once

#include "platform/FileSystem.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::report {

inline constexpr std::string_view TexturesFileName = "doom2-textures.txt";
inline constexpr std::string_view MapsFileName = "doom2-maps.txt";

enum class BossEffect { LowerFloor, RaiseFloor, OpenDoor, Exit };

// The death of the last monster of `thingType` does `effect` to the sectors
// tagged `tag` (0: to none; the level ends).
struct BossAction {
    std::string map;  // DOOM's map name, or the slot's number as text
    int tag = 0;
    int thingType = 0;
    BossEffect effect = BossEffect::LowerFloor;
};

struct DoomTwoFacts {
    std::set<std::string> textures;   // upper case
    int firstReached = 1, lastReached = 32;
    int lastWithMusic = 35;
    std::set<int> exitSpecials;       // line specials that end the level
    std::set<int> secretExitSpecials;
    std::set<int> levelEnders;        // things whose death ends the level
    std::map<int, int> secretLeads;   // slot whose secret exit leads elsewhere -> target slot
    std::map<int, std::string> thingNames;
    std::vector<BossAction> slotBoss;    // DOOM II's, on the slot given as map
    std::vector<BossAction> anyMapBoss;  // DOOM II's, on every map
    std::vector<BossAction> doomBoss;    // DOOM's, which DOOM II does not run
};

struct FactsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads both files' contents; a line the maps file does not know raises FactsError.
DoomTwoFacts ParseDoomTwoFacts(std::string_view texturesText, std::string_view mapsText);

// Reads both files from `dataDirectory`; a file that cannot be read raises FactsError.
DoomTwoFacts ReadDoomTwoFacts(platform::FileSystem& files, const std::string& dataDirectory);

std::string ThingName(const DoomTwoFacts& facts, int type);

}  // namespace vorn::report
