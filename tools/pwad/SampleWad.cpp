#include "tools/pwad/SampleWad.h"

namespace vorn::testing {

std::string SampleWad::Build() const {
    return PwadBuilder().AddMap(marker, TwoRoomMap(things, walls, westRoom, eastRoom)).Build();
}

SampleWad Sample() {
    SampleWad wad;
    wad.things = {
        {.x = 64, .y = 128, .angle = 0, .type = 1},        // player 1 start
        {.x = 192, .y = 64, .angle = 180, .type = 9},      // sergeant
        {.x = 192, .y = 192, .angle = 180, .type = 3001},  // imp, no DOOM II counterpart
        {.x = 320, .y = 64, .angle = 180, .type = 3002},   // demon
        {.x = 448, .y = 128, .angle = 180, .type = 3005},  // cacodemon
        {.x = 128, .y = 200, .angle = 0, .type = 2001},    // shotgun
        {.x = 400, .y = 200, .angle = 0, .type = 2013},    // soulsphere
        {.x = 480, .y = 32, .angle = 0, .type = 35},       // candelabra
        {.x = 300, .y = 220, .angle = 0, .type = 2011},    // stimpack
        {.x = 64, .y = 32, .angle = 0, .type = 23},        // not in the importer's table
    };
    wad.walls = {
        {.middle = "STARTAN1"},
        {.middle = "COMPUTE2"},
        {.middle = "STARTAN3"},
        {.middle = "SKULWALL"},
        {.upper = "LITE2", .lower = "SP_ROCK2"},  // the west face of the opening
        {},                                       // its east face
        {.middle = "BROWN144"},
        {.middle = "ASHWALL"},
        {.middle = "SKULWAL3"},
        {.middle = "BRNBIGC"},
        {.middle = "TEKWALL2"},
        {.middle = "LITEBLU3"},
        {.middle = "REDWALL1"},
        {.middle = "WOODSKUL"},
    };
    wad.westRoom = {
        .floorFlat = "MFLR8_1", .ceilingFlat = "CEIL3_5", .floorHeight = 0, .ceilingHeight = 128, .light = 192};
    wad.eastRoom = {
        .floorFlat = "MFLR8_4", .ceilingFlat = "CEIL3_5", .floorHeight = 16, .ceilingHeight = 112, .light = 160};
    return wad;
}

SampleWad SampleAfterMethod3() {
    SampleWad wad = Sample();
    wad.marker = "MAP01";
    wad.things[1].type = 65;  // the 1st, 3rd and 5th convertible things
    wad.things[4].type = 71;
    wad.things[6].type = 83;
    const char* walls[] = {"STARTAN3", "COMPTALL", "STARTAN3", "SKSPINE1", "",         "",        "BSTONE2",
                           "ASHWALL2", "SKSPINE1", "BRONZE2",  "TEKWALL6", "LITEBLU4", "REDWALL", "WOODGARG"};
    for (std::size_t i = 0; i < wad.walls.size(); ++i) {
        if (*walls[i]) wad.walls[i].middle = walls[i];
    }
    wad.walls[4].upper = "LITE3";
    wad.walls[4].lower = "ROCK3";
    wad.westRoom.floorFlat = "GRASS1";
    wad.eastRoom.floorFlat = "GRASS1";
    return wad;
}

}  // namespace vorn::testing
