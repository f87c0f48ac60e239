/*
 * Turns a thing type and a count into words through a linear search of one fixed table. ThingWords
 * picks the singular or the plural, or falls back to the bare number, and ThingChangeWords calls
 * it for both sides of a conversion. The search does not rely on the order of the rows.
 */
#include "frontend/doom2/ThingKinds.h"

#include <array>

namespace vorn::doom2 {

namespace {

// The names of the thing types the import converts, and of those it makes.
struct ThingName {
    int type;
    const char* one;
    const char* many;
};
// The size is written out and has to follow the rows: one row more than 34 does not compile, while
// a size too large leaves rows of type 0 with null names, from which no std::string can be made.
constexpr std::array<ThingName, 34> ThingNames = {{
    {9, "Shotgun guy", "Shotgun guys"},
    {12, "Bloody mess", "Bloody messes"},
    {24, "Pool of blood and flesh", "Pools of blood and flesh"},
    {35, "Candelabra", "Candelabras"},
    {50, "Hanging victim, arms out", "Hanging victims, arms out"},
    {51, "Hanging victim, one-legged", "Hanging victims, one-legged"},
    {52, "Hanging pair of legs", "Hanging pairs of legs"},
    {58, "Spectre", "Spectres"},
    {59, "Hanging victim, arms out (passable)", "Hanging victims, arms out (passable)"},
    {60, "Hanging pair of legs (passable)", "Hanging pairs of legs (passable)"},
    {61, "Hanging victim, one-legged (passable)", "Hanging victims, one-legged (passable)"},
    {64, "Arch-vile", "Arch-viles"},
    {65, "Chaingunner", "Chaingunners"},
    {66, "Revenant", "Revenants"},
    {69, "Hell Knight", "Hell Knights"},
    {71, "Pain Elemental", "Pain Elementals"},
    {73, "Hanging victim, guts removed", "Hanging victims, guts removed"},
    {74, "Hanging victim, guts and brain removed", "Hanging victims, guts and brain removed"},
    {75, "Hanging torso, looking down", "Hanging torsos, looking down"},
    {76, "Hanging torso, open skull", "Hanging torsos, open skull"},
    {77, "Hanging torso, looking up", "Hanging torsos, looking up"},
    {78, "Hanging torso, brain removed", "Hanging torsos, brain removed"},
    {79, "Pool of blood", "Pools of blood"},
    {81, "Pool of brains", "Pools of brains"},
    {82, "Super shotgun", "Super shotguns"},
    {83, "Megasphere", "Megaspheres"},
    {85, "Tall techno floor lamp", "Tall techno floor lamps"},
    {86, "Short techno floor lamp", "Short techno floor lamps"},
    {2001, "Shotgun", "Shotguns"},
    {2013, "Soulsphere", "Soulspheres"},
    {2028, "Floor lamp", "Floor lamps"},
    {3002, "Demon", "Demons"},
    {3003, "Baron of Hell", "Barons of Hell"},
    {3005, "Cacodemon", "Cacodemons"},
}};

}  // namespace

std::string ThingWords(int type, std::uint64_t count) {
    for (const ThingName& name : ThingNames) {
        // Just 1 is singular, so type 9 gives "Shotgun guy" for 1 and "Shotgun guys" for 0 or 11.
        if (name.type == type) return count == 1 ? name.one : name.many;
    }
    // A type without a row is no error: type 5 with a count of 2 gives "things of type 5".
    return (count == 1 ? "thing of type " : "things of type ") + std::to_string(type);
}

std::string ThingChangeWords(int from, int to, std::uint64_t count) {
    // The same count words both sides, so a single thing reads "1 Shotgun guy -> Chaingunner".
    return std::to_string(count) + " " + ThingWords(from, count) + " -> " + ThingWords(to, count);
}

}  // namespace vorn::doom2
