// What a DOOM II engine accepts and does with a map, as shipped in
// doom2-textures.txt, doom2-flats.txt, doom2-patches.txt, doom2-sprites.txt
// and doom2-maps.txt.
#pragma once

#include "frontend/doom2/TextureHeights.h"
#include "importer/SubstitutionData.h"
#include "platform/FileSystem.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::doom2 {

inline constexpr std::string_view TexturesFileName = "doom2-textures.txt";
inline constexpr std::string_view MapsFileName = "doom2-maps.txt";
inline constexpr std::string_view FlatsFileName = "doom2-flats.txt";
inline constexpr std::string_view PatchesFileName = "doom2-patches.txt";
inline constexpr std::string_view SpritesFileName = "doom2-sprites.txt";

enum class BossEffect { LowerFloor, RaiseFloor, OpenDoor, Exit };

// The death of the last monster of `thingType` does `effect` to the sectors
// tagged `tag` (0: to none; the level ends).
struct BossAction {
    std::string map;  // DOOM's map name, or the slot's number as text
    int tag = 0;
    int thingType = 0;
    BossEffect effect = BossEffect::LowerFloor;
};

// The textures a game looks up when it begins on a slot from first to last.
struct SkyRule {
    int first = 0, last = 0;
    std::string texture;
};

struct DoomTwoFacts {
    std::vector<std::string> textureOrder;   // DOOM II's TEXTURE1, in lump order
    std::vector<std::string> texture2Order;  // its TEXTURE2, which DOOM2.WAD has none of
    std::set<std::string> textures;          // upper case
    std::set<std::string> flats, patches;
    // The sprite frames the engine draws, each the sprite's four letters and
    // a frame letter ("POSSA"): the shipped list's, or the IWAD's.
    std::set<std::string> spriteFrames;
    // Empty for the shipped lists; else the IWAD (IwadFacts) whose lumps
    // these are, and its map markers.
    std::string iwadPath;
    std::set<std::string> iwadMaps;
    std::vector<std::pair<std::string, std::string>> switches;        // looked up at start-up
    std::vector<std::pair<std::string, std::string>> animations;      // first, last
    std::vector<std::pair<std::string, std::string>> flatAnimations;  // first, last
    std::vector<std::string> skyAlways;
    std::vector<SkyRule> skies;
    std::set<int> exitSectorSpecials;
    int firstReached = 1, lastReached = 32;
    int lastWithMusic = 35;
    std::set<int> exitSpecials;  // line specials that end the level
    std::set<int> secretExitSpecials;
    std::set<int> levelEnders;       // things whose death ends the level
    std::map<int, int> secretLeads;  // slot whose secret exit leads elsewhere -> target slot
    std::map<int, std::string> thingNames;
    std::vector<std::pair<int, int>> spawnedTypes;  // first, last: the thing types the engine spawns
    std::vector<BossAction> slotBoss;               // DOOM II's, on the slot given as map
    std::vector<BossAction> anyMapBoss;             // DOOM II's, on every map
    std::vector<BossAction> doomBoss;               // DOOM's, which DOOM II does not run
    // VORNPWI's table, for what it puts in place of a name; none: not told.
    std::shared_ptr<const importer::SubstitutionTable> substitutions;
    // Wall texture heights; DOOM II's are the IWAD's when one is named.
    TextureHeights heights;
    // A map on `slot` the engine can load by the slot's name: one that has music.
    bool LoadsSlot(std::optional<int> slot) const { return slot && *slot <= lastWithMusic; }
    // A thing type (as the engine reads it, a signed 16-bit number) that it
    // spawns or passes over; on any other it stops.
    bool KnowsThingType(int type) const;
};

struct FactsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the files' contents; a line the maps file does not know raises FactsError.
DoomTwoFacts ParseDoomTwoFacts(std::string_view texturesText, std::string_view mapsText, std::string_view flatsText,
                               std::string_view patchesText);

// The frames of doom2-sprites.txt: a sprite's four letters and its frame
// letters ('A' to ']') a line. A line of another form raises FactsError.
std::set<std::string> ParseSpriteFrames(std::string_view text);

// Reads the five files and VORNPWI's table from `dataDirectory`; a file that
// cannot be read raises FactsError.
DoomTwoFacts ReadDoomTwoFacts(platform::FileSystem& files, const std::string& dataDirectory);

std::string ThingName(const DoomTwoFacts& facts, int type);

}  // namespace vorn::doom2
