// `vornhalder --report` on a table of small PWADs: what each map will do in a
// DOOM II engine, and the exit status that says whether every map loads.
#include "frontend/report/ReportCommand.h"
#include "support/SmallIwad.h"
#include "support/TextureLumpBuilder.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using namespace vorn::testing;
using vorn::report::RunReportCommand;

struct MapSpec {
    MapSpec(std::string marker, std::vector<std::string> walls = {}, std::vector<std::uint16_t> things = {},
            std::int16_t westTag = 0, std::uint16_t firstLineSpecial = 11)
        : marker(std::move(marker)),
          walls(std::move(walls)),
          things(std::move(things)),
          westTag(westTag),
          firstLineSpecial(firstLineSpecial) {}
    std::string marker;
    std::vector<std::string> walls;     // middle textures of the first sidedefs
    std::vector<std::uint16_t> things;  // thing types besides the player start
    std::int16_t westTag;               // the west room's sector tag
    std::uint16_t firstLineSpecial;     // 11, an exit switch, unless told
    std::int16_t westSpecial = 0;       // the west room's sector special
    std::string westFloor = "FLOOR4_8";
    std::uint16_t thingFlags = 7;  // of the things besides the player start
};

MapLumps Map(const MapSpec& spec) {
    std::vector<SidedefSpec> walls(TwoRoomSidedefCount, SidedefSpec{.middle = "STARTAN3"});
    for (std::size_t k = 0; k < spec.walls.size(); ++k) walls[k].middle = spec.walls[k];
    std::vector<ThingSpec> things{{.x = 64, .y = 64, .type = 1}};
    for (std::uint16_t type : spec.things) things.push_back({.x = 96, .y = 96, .type = type, .flags = spec.thingFlags});
    MapLumps lumps =
        TwoRoomMap(things, walls, {.floorFlat = spec.westFloor, .special = spec.westSpecial, .tag = spec.westTag},
                   {.floorHeight = 16});
    PutLittleEndian(lumps.linedefs, 6, spec.firstLineSpecial, 2);
    return lumps;
}

using Lumps = std::vector<std::pair<std::string, std::string>>;

std::string Pwad(const std::vector<MapSpec>& maps, const Lumps& extra = {}, const std::string& kind = "PWAD") {
    PwadBuilder builder(kind);
    for (const auto& [name, data] : extra) builder.AddLump(name, data);
    for (const MapSpec& map : maps) builder.AddMap(map.marker, Map(map));
    return builder.Build();
}

MapSpec With(MapSpec map, const std::function<void(MapSpec&)>& change) {
    change(map);
    return map;
}

std::vector<MapSpec> Numbered(const std::string& format, int from, int to) {
    std::vector<MapSpec> maps;
    char name[16];
    for (int n = from; n <= to; ++n) {
        std::snprintf(name, sizeof name, format.c_str(), n);
        maps.push_back({name});
    }
    return maps;
}

std::vector<MapSpec> DoomEpisodes() {
    std::vector<MapSpec> maps;
    for (int e = 1; e <= 4; ++e) {
        for (int m = 1; m <= 9; ++m) maps.push_back({"E" + std::to_string(e) + "M" + std::to_string(m)});
    }
    return maps;
}

std::vector<std::string> DoomTwoNames() {
    std::vector<std::string> names;
    std::ifstream lines(SourcePath("data/doom2-textures.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

std::vector<std::string> Without(std::vector<std::string> names, const std::vector<std::string>& drop) {
    std::erase_if(names,
                  [&](const std::string& name) { return std::find(drop.begin(), drop.end(), name) != drop.end(); });
    return names;
}

// A TEXTURE1 lump defining `names`, each of one patch: PNAMES entry `patches[name]`, else 0.
std::string TextureList(const std::vector<std::string>& names, const std::map<std::string, int>& patches = {}) {
    std::string lump = LittleEndianBytes(static_cast<std::uint32_t>(names.size()), 4);
    constexpr std::size_t Definition = 22 + 10;
    const std::size_t start = 4 + 4 * names.size();
    for (std::size_t k = 0; k < names.size(); ++k) {
        lump += LittleEndianBytes(static_cast<std::uint32_t>(start + Definition * k), 4);
    }
    for (const std::string& name : names) {
        auto patch = patches.find(name);
        lump += Name8(name) + std::string(12, '\0') + LittleEndianBytes(1, 2) + std::string(4, '\0') +
                LittleEndianBytes(patch != patches.end() ? patch->second : 0, 2) + std::string(4, '\0');
    }
    return lump;
}

std::string PatchNames(const std::vector<std::string>& names) {
    std::string lump = LittleEndianBytes(static_cast<std::uint32_t>(names.size()), 4);
    for (const std::string& name : names) lump += Name8(name);
    return lump;
}

// DOOM II's own textures as a PWAD's TEXTURE1, less `drop`, plus `own`, with
// a PNAMES whose patch 0 is one DOOM II has and patch 1 the PWAD's MYPATCH.
Lumps OwnTextures(const std::vector<std::string>& drop, const std::vector<std::string>& own = {},
                  bool patchLump = true) {
    std::vector<std::string> names = Without(DoomTwoNames(), drop);
    std::map<std::string, int> patches;
    for (const std::string& name : own) {
        names.push_back(name);
        patches[name] = 1;
    }
    Lumps lumps{{"TEXTURE1", TextureList(names, patches)}, {"PNAMES", PatchNames({"WALL00_1", "MYPATCH"})}};
    if (patchLump) lumps.push_back({"MYPATCH", std::string(16, '\0')});
    return lumps;
}

const std::string FlatRangeStop =
    "  a game stops as it draws one of DOOM II's flats (\"W_CacheLumpNum: ... >= numlumps\"): the engine takes its "
    "flats from the last F_START to the last F_END, and the file's own F_START leaves DOOM II's out; FF_START and "
    "FF_END keep them";
// An S_START..S_END range of one rotation-0 lump for each sprite frame of
// DOOM II's shipped list, and one sprite the engine does not know.
Lumps EverySpriteFrame() {
    Lumps lumps = {{"S_START", ""}, {"VORNA0", std::string(16, '\0')}};
    std::istringstream list(ReadWholeFile(SourcePath("data/doom2-sprites.txt")));
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        for (const char frame : line.substr(5))
            lumps.push_back({line.substr(0, 4) + frame + "0", std::string(16, '\0')});
    }
    lumps.push_back({"S_END", ""});
    return lumps;
}

const std::string SpriteRangeStop =
    "  a game stops as it draws a sprite the file lacks (\"R_ProjectSprite: invalid sprite frame\"), or as it reads "
    "the sprites: the engine takes its sprites from the last S_START to the last S_END, and the file's own S_START or "
    "S_END leaves DOOM II's out; SS_START and SS_END keep them";

const std::string StartUpStops = "What stops the engine at start-up:";
const std::string MapStops = "What stops the engine on a map:";
const std::string Warnings = "Warnings:";
const std::string Notes = "Notes:";

struct Case {
    const char* what;
    std::function<std::string()> file;
    int status;
    std::vector<std::string> shown;                            // lines the report holds
    std::vector<std::string> notShown;                         // texts no line holds
    std::vector<std::pair<std::string, std::string>> under{};  // a heading, and a line of its section
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"clean DOOM PWAD",
         [] {
             return Pwad({{"E1M1"}, {"E1M2"}});
         },
         0,
         {"Conversion report for TEST.WAD (DOOM maps, slots as VORNPWI renames them)",
          "  E1M1     -> MAP01: loads after the import", "  E1M2     -> MAP02: loads after the import",
          "Every map will load in DOOM II."},
         {"What stops", "Warnings:", "Notes:", "What VORNPWI puts"}},
        {"DOOM-only names beside what each method puts in their place, each once",
         [] {
             return Pwad({{"E1M1", {"COMPUTE2", "startan3", "BROVINE", "LITE2"}},
                          {"E1M2", {"COMPUTE2", "LITE2"}},
                          {"E1M3", {"LITE2"}}});
         },
         1,
         {"What VORNPWI puts in place of the names DOOM II lacks:",
          "  COMPUTE2 -> COMPTALL on: MAP01 (E1M1), MAP02 (E1M2)", "  LITE2 -> LITE3 on: every map",
          "  BROVINE -> BROVINE2 (methods 1, 2), TANROCK5 (method 3) on: MAP01 (E1M1)",
          "As it stands the names above stop DOOM II; after VORNPWI's import every map will load."},
         {"STARTAN3 ->", "What stops"}},
        {"a name neither game has, still missing after the import",
         [] {
             return Pwad({{"E1M1", {"VORNNONE"}}, {"E1M2"}});
         },
         1,
         {"  E1M1     -> MAP01: stops when it loads", "  E1M2     -> MAP02: loads after the import",
          "Something above will stop a DOOM II engine."},
         {},
         {{MapStops, "  VORNNONE (\"R_TextureNumForName: VORNNONE not found\") on: MAP01 (E1M1)"}}},
        {"a DOOM-only name on converted maps: each name once, with its maps",
         [] {
             return Pwad({{"MAP01", {"LITERED"}}, {"MAP02"}, {"MAP03", {"LITERED"}}});
         },
         1,
         {"Conversion report for TEST.WAD (DOOM II maps)", "  MAP01    -> MAP01: stops when it loads",
          "  MAP02    -> MAP02: loads", "  LITERED (\"R_TextureNumForName: LITERED not found\") on: MAP01, MAP03"},
         {"What VORNPWI puts"}},
        {"the file's own TEXTURE1 is DOOM's: the switch list stops the engine, and the merge mends it",
         [] {
             return Pwad({{"E1M1", {"COMPUTE2"}}},
                         {{"TEXTURE1", TextureList({"AASTINKY", "COMPUTE2", "STARTAN3", "SKY1", "SKY3"})}});
         },
         1,
         {"  E1M1     -> MAP01: the engine stops at start-up", "What stops the engine at start-up:",
          "  the PWAD's own TEXTURE1/TEXTURE2/PNAMES lack DOOM II's textures: `vornhalder --merge-textures IWAD PWAD` "
          "fixes it",
          "  COMPUTE2 -> COMPTALL, still missing after the import (every method leaves COMPTALL) on: MAP01 (E1M1)"},
         {}},
        {"own TEXTURE1 holding DOOM II's textures and one of its own, whose patch the PWAD holds",
         [] {
             return Pwad({{"MAP01", {"MYWALL"}}}, OwnTextures({}, {"MYWALL"}));
         },
         0,
         {"  MAP01    -> MAP01: loads", "Every map will load in DOOM II."},
         {"merge", "What stops"}},
        {"a patch no WAD holds",
         [] {
             return Pwad({{"MAP01", {"MYWALL"}}}, OwnTextures({}, {"MYWALL"}, false));
         },
         1,
         {"  the engine stops at start-up (\"R_InitTextures: Missing patch in texture MYWALL\"): no WAD holds patch "
          "MYPATCH, which MYWALL use"},
         {"merge"}},
        {"a DOOM II texture whose patch no WAD holds: the merge mends it",
         [] { return Pwad({{"MAP01"}}, OwnTextures({"SKY3"}, {"SKY3"}, false)); },
         1,
         {"  the engine stops at start-up (\"R_InitTextures: Missing patch in texture SKY3\"): no WAD holds patch "
          "MYPATCH, which SKY3 use",
          "  the PWAD's own TEXTURE1/TEXTURE2/PNAMES lack DOOM II's textures: `vornhalder --merge-textures IWAD PWAD` "
          "fixes it"},
         {}},
        {"own PNAMES without its own TEXTURE1",
         [] {
             return Pwad({{"MAP01"}}, {{"PNAMES", PatchNames({"WALL00_1"})}});
         },
         1,
         {"  MAP01    -> MAP01: the engine stops at start-up",
          "  the file's own PNAMES, without a TEXTURE1 of its own, replaces DOOM II's: DOOM II's textures take their "
          "patches from it by number, and the engine stops at start-up as it reads them "
          "(\"R_GenerateLookup: column without a patch\", or a crash)",
          "  `vornhalder --merge-textures IWAD PWAD` fixes the PWAD's own PNAMES: it writes DOOM II's textures "
          "numbered to it"},
         {"lack DOOM II's textures"}},
        {"SKY2 missing stops a game begun on MAP12 to MAP20 only",
         [] {
             return Pwad({{"MAP01"}, {"MAP12"}}, OwnTextures({"SKY2"}));
         },
         1,
         {"  MAP01    -> MAP01: loads",
          "  MAP12    -> MAP12: a game begun here stops on its sky (SKY2); reached from an earlier map it plays"},
         {"MAP01 to MAP11", "the engine stops at start-up"},
         {{StartUpStops, "  a game begun on MAP12 to MAP20 stops (\"R_TextureNumForName: SKY2 not found\"): MAP12"},
          {StartUpStops,
           "  the PWAD's own TEXTURE1/TEXTURE2/PNAMES lack DOOM II's textures: `vornhalder --merge-textures IWAD "
           "PWAD` fixes it"}}},
        {"SKY2 missing with no map from MAP12 on",
         [] { return Pwad({{"MAP01"}}, OwnTextures({"SKY2"})); },
         0,
         {"Every map will load in DOOM II."},
         {"SKY2", "merge"}},
        {"SKY3 missing stops every game",
         [] { return Pwad({{"MAP01"}}, OwnTextures({"SKY3"})); },
         1,
         {"  every game stops as it begins (\"R_TextureNumForName: SKY3 not found\")"},
         {}},
        {"an animation whose last frame comes first; one whose first frame is missing is left out",
         [] {
             auto names = Without(DoomTwoNames(), {"BFALL1", "SFALL1"});
             names.insert(std::find(names.begin(), names.end(), "BFALL4") + 1, "BFALL1");
             return Pwad({{"MAP01"}}, {{"TEXTURE1", TextureList(names)}});
         },
         1,
         {"  the engine stops at start-up on the animation BFALL1 to BFALL4, whose last frame comes before its first "
          "(\"P_InitPicAnims: bad cycle\")"},
         {"SFALL"}},
        {"a flat no WAD holds; the PWAD's own between FF_START and FF_END, and one that replaces DOOM II's",
         [] {
             return Pwad({With({"MAP01"}, [](MapSpec& m) { m.westFloor = "VORNFLAT"; }),
                          With({"MAP02"}, [](MapSpec& m) { m.westFloor = "MYFLAT"; }),
                          With({"MAP03"}, [](MapSpec& m) { m.westFloor = "FLAT1"; }),
                          {"MAP04"}},
                         {{"FF_START", ""},
                          {"MYFLAT", std::string(4096, '\0')},
                          {"FF_END", ""},
                          {"FLAT1", std::string(4096, '\0')}});
         },
         1,
         {"  MAP01    -> MAP01: stops when it loads", "  MAP02    -> MAP02: stops when it loads",
          "  MAP03    -> MAP03: stops when it loads", "  MAP04    -> MAP04: loads"},
         {},
         {{MapStops, "  VORNFLAT is a flat no WAD holds (\"R_FlatNumForName: VORNFLAT not found\") on: MAP01"},
          {MapStops,
           "  MYFLAT is a flat of the file's own, which the engine does not number: it numbers only the flats "
           "between the IWAD's F_START and F_END, and with -file stops as it draws this one "
           "(\"W_CacheLumpNum: ... >= numlumps\") on: MAP02"},
          {MapStops, "  FLAT1 is a flat of the file's own"}}},
        {"a bare lump of a flat's name and size: the merge puts it in its range, so the report names it",
         [] {
             return Pwad({With({"MAP01"}, [](MapSpec& m) { m.westFloor = "FLAT1"; })},
                         {{"FLAT1", std::string(4096, '\0')}});
         },
         1,
         {"  FLAT1 is a flat of the file's own",
          "  `vornhalder --merge-textures IWAD PWAD` fixes the PWAD's own flats"},
         {}},
        {"a bare lump of a flat's name and another size is no flat: no merge mends it",
         [] {
             return Pwad({With({"MAP01"}, [](MapSpec& m) { m.westFloor = "FLAT1"; })}, {{"FLAT1", "not a flat"}});
         },
         1,
         {"  FLAT1 is a flat of the file's own"},
         {"--merge-textures"}},
        {"an animated flat's first frame of the PWAD's own stands past the IWAD's last",
         [] {
             return Pwad({{"MAP01"}}, {{"FF_START", ""}, {"NUKAGE1", std::string(4096, '\0')}, {"FF_END", ""}});
         },
         1,
         {"  MAP01    -> MAP01: the engine stops at start-up",
          "  the engine stops at start-up on the animated flat NUKAGE1 to NUKAGE3 (\"P_InitPicAnims: bad cycle\"): "
          "the file's own NUKAGE1 stands past the IWAD's NUKAGE3, since a flat is the last lump of its name"},
         {}},
        {"an animated flat's every frame of the PWAD's own, in order",
         [] {
             return Pwad({{"MAP01"}}, {{"FF_START", ""},
                                       {"NUKAGE1", std::string(4096, '\0')},
                                       {"NUKAGE2", std::string(4096, '\0')},
                                       {"NUKAGE3", std::string(4096, '\0')},
                                       {"FF_END", ""}});
         },
         0,
         {"Every map will load in DOOM II."},
         {"bad cycle"}},
        {"a thing type neither game knows stops the skills its flags name",
         [] {
             return Pwad({{"MAP01", {}, {9999}},
                          With({"MAP02", {}, {9999, 3004}}, [](MapSpec& m) { m.thingFlags = 4; }),
                          With({"MAP03", {}, {9999}}, [](MapSpec& m) { m.thingFlags = 16 | 2; }),
                          With({"MAP04", {}, {9999, 65535, 0}}, [](MapSpec& m) { m.thingFlags = 8; })});
         },
         1,
         {"  MAP01    -> MAP01: stops when it loads", "  MAP02    -> MAP02: loads; it stops at skills 4, 5",
          "  MAP03    -> MAP03: loads; a multiplayer game stops at skill 3", "  MAP04    -> MAP04: loads"},
         {"3004", "65535", "type 0", "type -1"},
         {{MapStops,
           "  thing type 9999 (\"P_SpawnMapThing: Unknown type 9999\"): the engine stops at skills 1, 2, 3, 4, 5 "
           "on: MAP01"},
          {MapStops,
           "  thing type 9999 (\"P_SpawnMapThing: Unknown type 9999\"): the engine stops at skills 4, 5 "
           "on: MAP02"},
          {MapStops,
           "  thing type 9999 (\"P_SpawnMapThing: Unknown type 9999\"): the engine stops in a "
           "multiplayer game at skill 3 on: MAP03"}}},
        {"lump names in lower case: the engine finds map01 as MAP01",
         [] {
             PwadBuilder builder;
             builder.AddMap("map01", Map({"MAP01", {"VORNNONE"}}));
             std::string wad = builder.Build();
             // Every name of the directory in lower case.
             const std::size_t directory = wad.size() - 11 * 16;
             for (std::size_t at = directory; at < wad.size(); at += 16) {
                 for (std::size_t k = at + 8; k < at + 16; ++k) wad[k] = static_cast<char>(std::tolower(wad[k]));
             }
             return wad;
         },
         1,
         {"Conversion report for TEST.WAD (DOOM II maps)", "  map01    -> MAP01: stops when it loads",
          "  VORNNONE (\"R_TextureNumForName: VORNNONE not found\") on: MAP01 (map01)"},
         {}},
        {"DOOM markers in lower case: VORNPWI refuses the file, and no map can be reached",
         [] {
             return Pwad({{"e1m1"}, {"e1m2"}});
         },
         1,
         {"  e1m1     -> none: DOOM II never loads a map of this name",
          "  VORNPWI refuses this file: a map marker in lower case, which DOOM never finds and VORNPWI would pass "
          "over, leaving its map unconverted",
          "No map of this file can be reached: DOOM II loads a map only by a slot's name, MAP01 to MAP35."},
         {"Every map"}},
        {"only E4 maps: no map can be reached",
         [] {
             return Pwad({{"E4M1"}, {"E4M2"}});
         },
         1,
         {"No map of this file can be reached: DOOM II loads a map only by a slot's name, MAP01 to MAP35."},
         {"Every map"}},
        {"own flats between F_START and F_END leave DOOM II's out of the engine's range",
         [] {
             return Pwad({With({"MAP01"}, [](MapSpec& m) { m.westFloor = "MYFLAT"; })},
                         {{"F_START", ""}, {"MYFLAT", std::string(4096, '\0')}, {"F_END", ""}});
         },
         1,
         {"  MAP01    -> MAP01: the engine stops at start-up", FlatRangeStop},
         {}},
        {"an own F_START without an F_END, in lower case",
         [] {
             return Pwad({{"MAP01"}}, {{"f_start", ""}, {"MYFLAT", std::string(4096, '\0')}});
         },
         1,
         {FlatRangeStop},
         {"sprite"}},
        {"own sprites between S_START and S_END leave DOOM II's out",
         [] {
             return Pwad({{"MAP01"}}, {{"S_START", ""}, {"TROOA1", std::string(16, '\0')}, {"S_END", ""}});
         },
         1,
         {"  MAP01    -> MAP01: the engine stops at start-up", SpriteRangeStop},
         {"flats"}},
        {"own F_START..F_END holding every flat of DOOM II's behind a sub-range of its own",
         [] {
             Lumps lumps = {{"F_START", ""}, {"FF_START", ""}, {"MYFLAT", std::string(4096, '\0')}, {"FF_END", ""}};
             std::istringstream list(ReadWholeFile(SourcePath("data/doom2-flats.txt")));
             for (std::string line; std::getline(list, line);) {
                 if (!line.empty() && line[0] != '#') lumps.push_back({line, std::string(4096, '\0')});
             }
             lumps.push_back({"F_END", ""});
             return Pwad({With({"MAP01"}, [](MapSpec& m) { m.westFloor = "MYFLAT"; })}, lumps);
         },
         0,
         {"  MAP01    -> MAP01: loads", "Every map will load in DOOM II."},
         {"What stops"}},
        {"own sprites between S_START and S_END drawing every frame of DOOM II's, as the merge writes them",
         [] { return Pwad({{"MAP01"}}, EverySpriteFrame()); },
         0,
         {"  MAP01    -> MAP01: loads", "Every map will load in DOOM II."},
         {"What stops"}},
        {"the same without one frame of DOOM II's",
         [] {
             Lumps lumps = EverySpriteFrame();
             std::erase_if(lumps, [](const auto& lump) { return lump.first == "TROOU0"; });
             return Pwad({{"MAP01"}}, lumps);
         },
         1,
         {SpriteRangeStop},
         {}},
        {"an own S_END alone",
         [] {
             return Pwad({{"MAP01"}}, {{"TROOA1", std::string(16, '\0')}, {"S_END", ""}});
         },
         1,
         {SpriteRangeStop},
         {}},
        {"SS_START..SS_END and FF_START..FF_END keep DOOM II's sprites and flats",
         [] {
             return Pwad({{"MAP01"}}, {{"SS_START", ""},
                                       {"TROOA1", std::string(16, '\0')},
                                       {"SS_END", ""},
                                       {"FF_START", ""},
                                       {"MYFLAT", std::string(4096, '\0')},
                                       {"FF_END", ""}});
         },
         0,
         {"  MAP01    -> MAP01: loads", "Every map will load in DOOM II."},
         {"What stops"}},
        {"E4M1 keeps its name: never loaded, so its DOOM-only name stops nothing",
         [] {
             return Pwad({{"E1M1"}, {"E4M1", {"VORNNONE"}}});
         },
         0,
         {"  E4M1     -> none: DOOM II never loads a map of this name", "Every map will load in DOOM II."},
         {},
         {{Notes, "  VORNNONE is missing, on maps DOOM II never loads: E4M1"}}},
        {"tag 666 on MAP08",
         [] {
             return Pwad({{"MAP08", {}, {}, 666}});
         },
         0,
         {"  MAP08: 1 sector tagged 666, which no boss death moves in DOOM II on MAP08"},
         {}},
        {"tag 666 on E1M7 with a Mancubus: new in DOOM II",
         [] {
             auto maps = Numbered("E1M%d", 1, 7);
             maps.back() = {"E1M7", {}, {67}, 666};
             return Pwad(maps);
         },
         0,
         {"  MAP07 (E1M7): 1 sector tagged 666: DOOM II newly lowers their floors when the last Mancubus dies\n"},
         {}},
        {"tag 666 on MAP07 with a Mancubus: nothing new in a DOOM II file",
         [] {
             return Pwad({{"MAP07", {}, {67}, 666}});
         },
         0,
         {"  MAP07: 1 sector tagged 666: DOOM II lowers their floors when the last Mancubus dies\n"},
         {"which no boss death", "newly"}},
        {"tag 667 on MAP07 without an Arachnotron",
         [] {
             return Pwad({{"MAP07", {}, {67}, 667}});
         },
         0,
         {},
         {},
         {{Warnings,
           "  MAP07: 1 sector tagged 667: DOOM II raises their floors when the last Arachnotron dies, and the "
           "map has none\n"}}},
        {"tag 666 on MAP08 with a Commander Keen",
         [] {
             return Pwad({{"MAP08", {}, {72}, 666}});
         },
         0,
         {"  MAP08: 1 sector tagged 666: DOOM II opens them as doors when the last Commander Keen dies\n"},
         {"which no boss death"}},
        {"E1M8 loses its Barons' floor, E2M8 its exit",
         [] {
             auto maps = Numbered("E1M%d", 1, 8);
             maps.back().westTag = 666;
             maps.push_back({"E2M8", {}, {16}, 0, 0});
             return Pwad(maps);
         },
         0,
         {"  MAP08 (E1M8): In DOOM the death of the last Baron of Hell lowers the floors tagged 666; DOOM II "
          "does not run it\n"},
         {},
         {{Notes, "  MAP08 (E1M8): 1 sector tagged 666, which no boss death moves in DOOM II on MAP08\n"},
          {Warnings,
           "  MAP09 (E2M8): In DOOM the death of the last Cyberdemon ends the level; DOOM II does not run it, "
           "and nothing else ends it: the level never ends\n"}}},
        {"ends of a level: none, a boss that ends none, a type-11 sector, the Icon of Sin",
         [] {
             return Pwad({{"MAP02", {}, {}, 0, 0},
                          {"MAP17", {}, {16}, 0, 0},
                          With({"MAP18", {}, {16}, 0, 0}, [](MapSpec& m) { m.westSpecial = 11; }),
                          {"MAP30", {}, {16, 88}, 0, 0}});
         },
         0,
         {},
         {"\n  MAP18:", "\n  MAP30:"},
         {{Warnings, "  MAP02: no line, sector or death exits: the level never ends\n"},
          {Warnings,
           "  MAP17: no line, sector or death exits, and the death of the last Cyberdemon ends no level in DOOM II: "
           "the level never ends\n"}}},
        {"a secret exit on MAP03 leads where the last normal exit led",
         [] {
             return Pwad({{"MAP03", {}, {}, 0, 51}});
         },
         0,
         {},
         {"never ends"},
         {{Warnings,
           "  MAP03: 1 secret exit line: in DOOM II it leads where the last normal exit led, to MAP01 in "
           "a game begun here, back to MAP03 after a normal exit into it; the map has no normal exit, so no exit "
           "leads on\n"}}},
        {"a secret exit on MAP15",
         [] {
             return Pwad({{"MAP15", {}, {}, 0, 124}});
         },
         0,
         {},
         {"Warnings:"},
         {{Notes, "  MAP15: 1 secret exit line, leading to MAP31"}}},
        {"36 converted maps: past MAP35 only a warp, which stops there",
         [] { return Pwad(Numbered("MAP%02d", 1, 36)); },
         0,
         {"  MAP32    -> MAP32: loads", "  MAP33    -> MAP33: loads; no exit leads here, only a warp loads it",
          "  MAP35    -> MAP35: loads; no exit leads here, only a warp loads it\n",
          "  MAP36    -> MAP36: no exit leads here; only a warp loads it, and there the engine stops (\"Bad music "
          "number\")\n",
          "Every map will load in DOOM II."},
         {"What stops"}},
        {"a wall missing on MAP35, the last slot with music, stops it; on MAP36 it stops nothing",
         [] {
             return Pwad({{"MAP35", {"VORNNONE"}}, {"MAP36", {"VORNNONE"}}});
         },
         1,
         {},
         {},
         {{MapStops, "  VORNNONE (\"R_TextureNumForName: VORNNONE not found\") on: MAP35\n"},
          {Notes, "  VORNNONE is missing, on maps DOOM II never loads: MAP36\n"}}},
        {"36 DOOM maps",
         [] { return Pwad(DoomEpisodes()); },
         0,
         {"  E3M9     -> MAP27: loads after the import", "  E4M9     -> none: DOOM II never loads a map of this name"},
         {"MAP28", "E4M1:"}},
        {"an IWAD, which VORNPWI refuses",
         [] { return Pwad({{"MAP01"}}, {}, "IWAD"); },
         vorn::report::Refused,
         {"VORNPWI will not import this file."},
         {"MAP01"}},
        {"bytes from the file reach the report only in the safe form",
         [] {
             return Pwad({{"MAP01",
                           {"\x1b[2J",
                            "\x9b"
                            "1",
                            ""}}});
         },
         1,
         {"  ?[2J (\"R_TextureNumForName: ?[2J not found\") on: MAP01", "  (blank name) ("},
         {"\x1b", "\x9b"}},
    };
    return cases;
}

// The report with each wrapped line joined to the one it continues (entries
// are indented by two, their continuations by more), behind a line end.
std::string Joined(const std::string& text) {
    std::string joined;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("   ")) {
            joined += " " + line.substr(line.find_first_not_of(' '));
        } else {
            joined += "\n" + line;
        }
    }
    return joined + "\n";
}

// The entries under `heading` in a joined report, each behind a line end;
// empty without the heading.
std::string Section(const std::string& joined, const std::string& heading) {
    const auto start = joined.find("\n" + heading + "\n");
    if (start == std::string::npos) return {};
    auto end = start + heading.size() + 1;
    while (end < joined.size() && joined.compare(end, 2, "\n ") == 0) end = joined.find('\n', end + 1);
    return joined.substr(start + heading.size() + 1,
                         end == std::string::npos ? std::string::npos : end - start - heading.size() - 1) +
           "\n";
}

TEST(ConversionReport, TellsWhatEachMapWillDoInDoomTwo) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("TEST.WAD", c.file());
        std::ostringstream out, err;
        EXPECT_EQ(RunReportCommand({"TEST.WAD"}, SourcePath("data").string(), out, err), c.status);
        EXPECT_EQ(err.str(), "");
        const std::string report = Joined(out.str());
        for (const std::string& line : c.shown)
            EXPECT_NE(report.find("\n" + line), std::string::npos) << line << "\n" << out.str();
        // The first line says what is judged against, in words of its own.
        const std::string body = report.substr(report.find("\nConversion report for"));
        for (const std::string& text : c.notShown)
            EXPECT_EQ(body.find(text), std::string::npos) << text << "\n" << out.str();
        for (const auto& [heading, line] : c.under)
            EXPECT_NE(Section(report, heading).find("\n" + line), std::string::npos) << heading << "\n"
                                                                                     << line << "\n"
                                                                                     << out.str();
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), vorn::report::ReportWidth) << line;
    }
}

TEST(ConversionReport, TextureLumpsTheEngineStopsOnAtStartUpAreRefusedAsTheMergeRefusesThem) {
    const struct {
        const char* what;
        std::string file;
        std::string why;
    } cases[] = {
        {"a count past what TEXTURE1 holds", Pwad({{"MAP01"}}, {{"TEXTURE1", LittleEndianBytes(1000, 4)}}),
         "TEXTURE1 counts 1000 textures, more than its 4 bytes hold"},
        {"a count past the signed limit",
         Pwad({{"MAP01"}}, {{"TEXTURE2", LittleEndianBytes(0x80000000u, 4) + std::string(64, '\0')}}),
         "TEXTURE2 counts 2147483648 textures, more than its 68 bytes hold"},
        {"a PNAMES count past the signed limit", Pwad({{"MAP01"}}, {{"PNAMES", LittleEndianBytes(0x80000000u, 4)}}),
         "PNAMES counts 2147483648 names"},
        {"a patch index past PNAMES",
         Pwad({{"MAP01", {"MYWALL"}}},
              {{"TEXTURE1", TextureList({"MYWALL"}, {{"MYWALL", 1}})}, {"PNAMES", PatchNames({"WALL00_1"})}}),
         "TEXTURE1 texture 1 (\"MYWALL\") uses patch 1 of a PNAMES of 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("TEST.WAD", c.file);
        std::ostringstream out, err;
        EXPECT_EQ(RunReportCommand({"TEST.WAD"}, SourcePath("data").string(), out, err), vorn::report::NotReadable);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(
            err.str(),
            "vornhalder: TEST.WAD: a DOOM II engine stops at start-up as it reads the texture lumps: " + c.why + "\n");
    }
}

TEST(ConversionReport, AFileThatIsNoWadIsToldOnStandardErrorWithStatusTwo) {
    const std::string good = Pwad({{"E1M1"}});
    std::string directoryPastEnd = good;
    PutLittleEndian(directoryPastEnd, 8, static_cast<std::uint32_t>(good.size() + 1), 4);
    std::string lumpPastEnd = good;
    PutLittleEndian(lumpPastEnd, good.size() - 16 * 11 + 16 + 4, 0xFFFFFF00u, 4);  // THINGS' size
    std::string countTooLarge = good;
    PutLittleEndian(countTooLarge, 4, 0x7FFFFFFFu, 4);
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty", ""},
        {"text", "This is not a WAD file at all, only some words."},
        {"cut header", good.substr(0, 10)},
        {"directory past the end", directoryPastEnd},
        {"lump past the end", lumpPastEnd},
        {"lump count past the directory", countTooLarge},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        ScratchDirectory scratch;
        scratch.WriteFile("JUNK.WAD", bytes);
        std::ostringstream out, err;
        EXPECT_EQ(RunReportCommand({"JUNK.WAD"}, SourcePath("data").string(), out, err), vorn::report::NotReadable);
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(err.str().starts_with("vornhalder: JUNK.WAD cannot be read as a WAD: ")) << err.str();
    }
    ScratchDirectory scratch;
    std::ostringstream out, err;
    // A file name that would retitle the terminal, and one of broken UTF-8, shown safe on both streams.
    scratch.WriteFile("A\x1b]0;X\x07.WAD", Pwad({{"MAP01"}}));
    EXPECT_EQ(RunReportCommand({"A\x1b]0;X\x07.WAD"}, SourcePath("data").string(), out, err),
              vorn::report::EveryMapLoads);
    EXPECT_NE(out.str().find("\nConversion report for A?]0;X?.WAD (DOOM II maps)\n"), std::string::npos) << out.str();
    EXPECT_EQ(RunReportCommand({"ni\xc3\xb1o\xff\x9b.WAD"}, SourcePath("data").string(), out, err),
              vorn::report::NotReadable);
    EXPECT_EQ(err.str(), "vornhalder: ni\xc3\xb1o??.WAD cannot be read as a WAD: File not found\n");
    out.str("");
    err.str("");
    EXPECT_EQ(RunReportCommand({"MISSING.WAD"}, SourcePath("data").string(), out, err), vorn::report::NotReadable);
    EXPECT_EQ(err.str(), "vornhalder: MISSING.WAD cannot be read as a WAD: File not found\n");
    err.str("");
    EXPECT_EQ(RunReportCommand({"MISSING.WAD"}, (scratch.Path() / "no-data").string(), out, err),
              vorn::report::NotReadable);
    EXPECT_TRUE(err.str().starts_with("vornhalder: cannot read ")) << "without its facts no report is made";
    EXPECT_EQ(RunReportCommand({}, SourcePath("data").string(), out, err), vorn::report::NotReadable);
    EXPECT_NE(err.str().find("option '--report' requires an argument: PWAD"), std::string::npos);
}

}  // namespace

TEST(ConversionReport, AnIwadNamedIsJudgedAgainstWithItsOwnTexturesAndOneThatIsNoDoomTwoIwadIsRefused) {
    ScratchDirectory scratch;
    scratch.WriteFile("FREE.WAD", SmallDoomTwoIwad({{"OWNWALL"}}));
    scratch.WriteFile("TEST.WAD", Pwad({{"MAP01", {"OWNWALL"}}}));
    const std::string data = SourcePath("data").string();
    std::ostringstream out, err;
    // DOOM II's lists lack the IWAD's own texture.
    EXPECT_EQ(RunReportCommand({"TEST.WAD"}, data, out, err), vorn::report::EngineStops);
    EXPECT_NE(out.str().find("OWNWALL"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().rfind("Judged against DOOM II's own lists", 0), 0u) << "the shipped lists named first";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--iwad", "FREE.WAD", "TEST.WAD"}, {"TEST.WAD", "--iwad=FREE.WAD"}}) {
        out.str("");
        EXPECT_EQ(RunReportCommand(arguments, data, out, err), vorn::report::EveryMapLoads) << out.str();
        EXPECT_EQ(out.str().rfind("Judged against the IWAD FREE.WAD: its own textures, patches and flats.\n", 0), 0u)
            << out.str();
    }
    // The kept IWAD, and the line that plays the PWAD last.
    vorn::report::ReportContext context{
        .keptIwad = "FREE.WAD",
        .playLine = [](const std::string& iwad, const std::string& pwad) { return "play " + iwad + " " + pwad; }};
    out.str("");
    EXPECT_EQ(RunReportCommand({"TEST.WAD"}, data, out, err, context), vorn::report::EveryMapLoads);
    EXPECT_TRUE(out.str().starts_with("Judged against the IWAD FREE.WAD")) << out.str();
    EXPECT_TRUE(out.str().ends_with("\n\nplay FREE.WAD TEST.WAD\n")) << out.str();
    EXPECT_EQ(err.str(), "");

    scratch.WriteFile("DOOM.WAD", Pwad({{"E1M1"}}, {}, "IWAD"));
    scratch.WriteFile("NOTEX.WAD", Pwad({{"MAP01"}}, {{"F_START", ""}, {"F_END", ""}}, "IWAD"));
    scratch.WriteFile("NOFLATS.WAD", Pwad({{"MAP01"}},
                                          {{"PNAMES", PatchNamesBytes({"WALL00_1"})},
                                           {"TEXTURE1", TextureLumpBytes({TextureRecordBytes("A", {0})})}},
                                          "IWAD"));
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } refusals[] = {
        {{"--iwad", "TEST.WAD", "TEST.WAD"}, "vornhalder: TEST.WAD is a PWAD, not an IWAD"},
        {{"--iwad", "DOOM.WAD", "TEST.WAD"}, "vornhalder: DOOM.WAD is no DOOM II IWAD (it has no MAP01 to MAP99)"},
        {{"--iwad", "NOTEX.WAD", "TEST.WAD"}, "vornhalder: NOTEX.WAD has no PNAMES"},
        {{"--iwad", "NOFLATS.WAD", "TEST.WAD"}, "vornhalder: NOFLATS.WAD has no flats between F_START and F_END"},
        {{"--iwad", "MISSING.WAD", "TEST.WAD"}, "vornhalder: cannot read the IWAD MISSING.WAD: "},
        {{"--iwad"}, "vornhalder: option '--iwad' requires an argument: IWAD\n"},
        {{"--iwad", "FREE.WAD"}, "vornhalder: option '--report' requires an argument: PWAD\n"},
        {{"TEST.WAD", "TEST.WAD"}, "vornhalder: option '--report' takes one PWAD, not also 'TEST.WAD'\n"},
        {{"--bogus", "TEST.WAD"}, "vornhalder: option '--report' takes [--iwad IWAD] PWAD, not '--bogus'\n"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.said);
        out.str("");
        err.str("");
        EXPECT_EQ(RunReportCommand(c.arguments, data, out, err, context), vorn::report::NotReadable);
        EXPECT_TRUE(err.str().starts_with(c.said)) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}
