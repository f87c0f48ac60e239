// The report's comparison with DOOM: floors that rise by the shortest lower
// texture to another height after the import, converted things by kind (as
// the real importer converts them), and the maps that play as in DOOM under
// method 1.
#include "frame/CommandLine.h"
#include "frontend/ImportCounts.h"
#include "frontend/doom2/DoomTwoFacts.h"
#include "frontend/report/ConversionReport.h"
#include "frontend/report/ReportCommand.h"
#include "importer/Importer.h"
#include "support/SmallIwad.h"
#include "support/TextureLumpBuilder.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

using namespace vorn::testing;
using vorn::report::RunReportCommand;

const std::string Heading = "How the maps play after the import, against DOOM:";

// The two-room map with line 0 a "raise by the shortest lower texture" of
// tag 7 and the west room (sector 0) tagged 7: the one two-sided line
// around it is the opening, line 4, whose front side is sidedef 4 and back
// side sidedef 5.
struct RaiseMap {
    std::string marker = "E1M1";
    std::string frontLower = "-", backLower = "-";
    std::uint16_t special = 30;
    std::vector<std::uint16_t> things{};
    std::function<void(MapLumps&)> change{};
};

MapLumps Lumps(const RaiseMap& wanted) {
    std::vector<SidedefSpec> walls(TwoRoomSidedefCount);
    walls[4].lower = wanted.frontLower;
    walls[5].lower = wanted.backLower;
    std::vector<ThingSpec> things{{.x = 64, .y = 64, .type = 1}};
    for (const std::uint16_t type : wanted.things) things.push_back({.x = 96, .y = 96, .type = type, .flags = 7});
    MapLumps lumps = TwoRoomMap(things, walls, {.tag = 7}, {.floorHeight = 16});
    PutLittleEndian(lumps.linedefs, 6, wanted.special, 2);
    PutLittleEndian(lumps.linedefs, 8, 7, 2);
    // An exit, so that no map is left without an end.
    PutLittleEndian(lumps.linedefs, 14 + 6, 11, 2);
    if (wanted.change) wanted.change(lumps);
    return lumps;
}

std::string Pwad(const std::vector<RaiseMap>& maps, const std::vector<std::pair<std::string, std::string>>& extra = {},
                 const std::string& kind = "PWAD") {
    PwadBuilder builder(kind);
    for (const auto& [name, data] : extra) builder.AddLump(name, data);
    for (const RaiseMap& map : maps) builder.AddMap(map.marker, Lumps(map));
    return builder.Build();
}

// The report with each wrapped line joined to the one it continues.
std::string Joined(const std::string& text) {
    std::string joined;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        joined += line.starts_with("   ") ? " " + line.substr(line.find_first_not_of(' ')) : "\n" + line;
    }
    return joined + "\n";
}

// The entries of the comparison with DOOM, each behind a line end; empty without it.
std::string Section(const std::string& joined) {
    const auto start = joined.find("\n" + Heading + "\n");
    if (start == std::string::npos) return {};
    auto end = start + Heading.size() + 1;
    while (end < joined.size() && joined.compare(end, 2, "\n ") == 0) end = joined.find('\n', end + 1);
    return joined.substr(start + Heading.size() + 1,
                         end == std::string::npos ? end : end - start - Heading.size() - 1) +
           "\n";
}

struct Report {
    int status;
    std::string text, section, err;
};

Report ReportOn(const std::string& file, std::vector<std::string> arguments = {}, const std::string& data = {}) {
    ScratchDirectory scratch;
    scratch.WriteFile("TEST.WAD", file);
    arguments.push_back("TEST.WAD");
    std::ostringstream out, err;
    const int status = RunReportCommand(arguments, data.empty() ? SourcePath("data").string() : data, out, err);
    return {status, out.str(), Section(Joined(out.str())), err.str()};
}

const std::string Proof =
    " as in DOOM, as far as the demo proof reaches: the paths its demos walk, the first level of a game, single "
    "player, one engine";

TEST(PlaysAsInDoom, AFloorRisingByTheShortestLowerTextureIsNamedWithItsHeightInEachGame) {
    const struct {
        const char* what;
        RaiseMap map;
        std::string said;  // the entry; empty: none, and the map plays as in DOOM
    } cases[] = {
        {"COMPUTE2 becomes COMPTALL under every method",
         {.frontLower = "COMPUTE2", .backLower = "STARTAN3"},
         "  MAP01 (E1M1): linedef 0 (special 30, tag 7) raises sector 0 by its shortest lower texture: 56 (COMPUTE2) "
         "in DOOM, 128 (COMPTALL) in DOOM II under every method"},
        {"no lower texture is texture 0, 72 tall in DOOM and 64 in DOOM II",
         {.special = 96},
         "  MAP01 (E1M1): linedef 0 (special 96, tag 7) raises sector 0 by its shortest lower texture: 72 (\"-\", "
         "texture 0) in DOOM, 64 (\"-\", texture 0) in DOOM II under every method"},
        {"a name both games have, of another height in each",
         {.frontLower = "STEP1", .backLower = "STARTAN3"},
         "  MAP01 (E1M1): linedef 0 (special 30, tag 7) raises sector 0 by its shortest lower texture: 8 (STEP1) in "
         "DOOM, 16 (STEP1) in DOOM II under every method"},
        {"the back side counts as the front does, lower case as upper",
         {.frontLower = "STARTAN3", .backLower = "compute2"},
         "  MAP01 (E1M1): linedef 0 (special 30, tag 7) raises sector 0 by its shortest lower texture: 56 (COMPUTE2) "
         "in DOOM, 128 (COMPTALL) in DOOM II under every method"},
        {"only method 3 replaces BIGDOOR1",
         {.frontLower = "BIGDOOR1", .backLower = "STARTAN3"},
         "  MAP01 (E1M1): linedef 0 (special 30, tag 7) raises sector 0 by its shortest lower texture: 96 (BIGDOOR1) "
         "in DOOM; in DOOM II 96 (BIGDOOR1) under methods 1, 2 and 128 (SPCDOOR1) under method 3"},
        {"the same height in both games", {.frontLower = "STARTAN3", .backLower = "STARTAN3"}, ""},
        {"a one-sided line does not count",
         {.frontLower = "COMPUTE2",
          .backLower = "STARTAN3",
          .change = [](MapLumps& lumps) { PutLittleEndian(lumps.linedefs, 14 * 4 + 4, 0, 2); }},
         ""},
        {"two lines of one tag, of both specials, in one entry",
         {.frontLower = "COMPUTE2",
          .backLower = "STARTAN3",
          .change =
              [](MapLumps& lumps) {
                  PutLittleEndian(lumps.linedefs, 14 * 2 + 6, 96, 2);
                  PutLittleEndian(lumps.linedefs, 14 * 2 + 8, 7, 2);
              }},
         "  MAP01 (E1M1): linedefs 0, 2 (specials 30, 96, tag 7) raise sector 0 by its shortest lower texture: 56 "
         "(COMPUTE2) in DOOM, 128 (COMPTALL) in DOOM II under every method"},
        {"a two-sided line without a back side",
         {.frontLower = "COMPUTE2",
          .backLower = "STARTAN3",
          .change = [](MapLumps& lumps) { PutLittleEndian(lumps.linedefs, 14 * 4 + 12, 0xFFFF, 2); }},
         "  MAP01 (E1M1): linedef 0 (special 30, tag 7) raises sector 0 by its shortest lower texture: cannot be "
         "told: linedef 4 is two-sided without a back side, and the engine reads a side that is not there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Report report = ReportOn(Pwad({c.map}));
        EXPECT_EQ(report.err, "");
        const bool plays = report.section.find("\n  under method 1 MAP01 (E1M1) plays" + Proof) != std::string::npos;
        if (c.said.empty()) {
            EXPECT_EQ(report.section, "\n  under method 1 MAP01 (E1M1) plays" + Proof + "\n") << report.text;
        } else {
            EXPECT_NE(report.section.find("\n" + c.said + "\n"), std::string::npos) << report.text;
            // A floor that differs under method 1 keeps the map from playing as in DOOM.
            EXPECT_EQ(plays, c.said.find("under methods 1, 2 and") != std::string::npos) << report.text;
        }
        std::istringstream lines(report.text);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), vorn::report::ReportWidth) << line;
    }
}

// A DOOM II IWAD in little, whose COMPTALL is `height` tall and whose texture 0 is 48.
std::string SmallIwad(std::uint16_t height) { return SmallDoomTwoIwad({{"COMPTALL", height}}, 48); }

TEST(PlaysAsInDoom, HeightsComeFromTheIwadNamedAndFromThePwadsOwnTextures) {
    ScratchDirectory scratch;
    scratch.WriteFile("FREE.WAD", SmallIwad(100));
    const std::string iwad = (scratch.Path() / "FREE.WAD").string();
    const Report named = ReportOn(Pwad({{.frontLower = "COMPUTE2", .backLower = "-"}}), {"--iwad", iwad});
    EXPECT_NE(named.section.find("by its shortest lower texture: 56 (COMPUTE2) in DOOM, 48 (\"-\", texture 0) in "
                                 "DOOM II under every method\n"),
              std::string::npos)
        << named.text << named.err;
    const Report taller = ReportOn(Pwad({{.frontLower = "COMPUTE2", .backLower = "STARTAN3"}}), {"--iwad", iwad});
    EXPECT_NE(taller.section.find(": 56 (COMPUTE2) in DOOM, 100 (COMPTALL) in DOOM II under every method\n"),
              std::string::npos)
        << taller.text << taller.err;

    // The PWAD's own TEXTURE2 adds to either game's TEXTURE1, and both games take its heights.
    const std::vector<std::pair<std::string, std::string>> own = {
        {"TEXTURE2", TextureLumpBytes({TextureRecordBytes("MYLOW", {0}, 12)})}};
    const Report mine = ReportOn(Pwad({{.frontLower = "MYLOW", .backLower = "STEP1"}}, own));
    EXPECT_NE(mine.section.find(": 8 (STEP1) in DOOM, 12 (MYLOW) in DOOM II under every method\n"), std::string::npos)
        << mine.text;
    const Report same = ReportOn(Pwad({{.frontLower = "MYLOW", .backLower = "-"}}, own));
    EXPECT_EQ(same.section, "\n  under method 1 MAP01 (E1M1) plays" + Proof + "\n") << same.text;
}

const std::string ThingsLead =
    "\n  methods 2 and 3 convert the things chosen at VORNPWI's thing prompt (all of them at its choice 3 with index "
    "1), and a converted thing plays otherwise than in DOOM: ";

TEST(PlaysAsInDoom, ConvertedThingsAndBossDeathsAreNamedAndOnlyDoomFilesAreCompared) {
    // A Demon and two Shotgun guys, which methods 2 and 3 convert; a player start and an Imp, which they do not.
    const Report things =
        ReportOn(Pwad({{.special = 0, .things = {3002, 9, 9, 3001}}, {.marker = "E1M2", .special = 0}}));
    EXPECT_EQ(things.section, ThingsLead +
                                  "MAP01 (E1M1) up to 2 Shotgun guys -> Chaingunners and 1 Demon -> Hell Knight\n  "
                                  "under method 1 every map plays" +
                                  Proof + "\n")
        << things.text;

    // Past the first three maps that convert any, the maps and their things are counted.
    std::vector<RaiseMap> many;
    for (const char* marker : {"E1M1", "E1M2", "E1M3", "E1M4", "E1M5", "E1M6"})
        many.push_back({.marker = marker, .special = 0, .things = {58}});
    many[1].things = {};
    many[4].things = {58, 2013};
    const Report counted = ReportOn(Pwad(many));
    EXPECT_NE(counted.section.find(ThingsLead +
                                   "MAP01 (E1M1) up to 1 Spectre -> Revenant; MAP03 (E1M3) up to 1 Spectre -> "
                                   "Revenant; MAP04 (E1M4) up to 1 Spectre -> Revenant; and 2 more maps, up to 3 "
                                   "things\n"),
              std::string::npos)
        << counted.text;

    // E1M8's Barons lower the floors tagged 666 in DOOM, which DOOM II does not run.
    const Report boss =
        ReportOn(Pwad({{.marker = "E1M1", .special = 0}, {.marker = "E1M8", .special = 0, .things = {3003}}}));
    EXPECT_NE(boss.section.find("\n  under method 1 MAP01 (E1M1) plays" + Proof + "\n"), std::string::npos)
        << boss.text;
    EXPECT_EQ(boss.section.find("MAP08 (E1M8) play"), std::string::npos) << boss.text;

    // A DOOM II file is not imported; a map that stops is not played.
    EXPECT_EQ(ReportOn(Pwad({{.marker = "MAP01", .frontLower = "COMPUTE2"}})).text.find(Heading), std::string::npos);
    const Report stops = ReportOn(Pwad({{.frontLower = "VORNNONE"}}));
    EXPECT_EQ(stops.text.find(Heading), std::string::npos) << stops.text;
}

std::map<std::string, std::set<std::string>> ShippedHeightNames() {
    std::map<std::string, std::set<std::string>> names;
    std::ifstream lines(SourcePath("data/texture-heights.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string game, name;
        if (line.starts_with("#") || !(words >> game >> name)) continue;
        names[game].insert(name);
    }
    return names;
}

std::set<std::string> Names(const std::string& path) {
    std::set<std::string> names;
    std::ifstream lines(SourcePath(path));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') names.insert(line);
    }
    return names;
}

TEST(PlaysAsInDoom, TheShippedHeightsCoverEveryTextureOfBothGamesAndABadTableIsRefused) {
    const auto shipped = ShippedHeightNames();
    EXPECT_EQ(shipped.at("doom"), Names("tests/importer/fixtures/doom-textures.txt"));
    EXPECT_EQ(shipped.at("doom2"), Names("data/doom2-textures.txt"));
    vorn::platform::FileSystem files;
    const auto heights = vorn::doom2::ReadDoomTwoFacts(files, SourcePath("data").string()).heights;
    EXPECT_EQ(heights.doomZero, "AASTINKY");
    EXPECT_EQ(heights.doomTwoZero, "AASHITTY");

    for (const std::string& table :
         {std::string("doom AASTINKY tall\n"), std::string("heretic WALL 64\n"), std::string()}) {
        SCOPED_TRACE(table);
        ScratchDirectory scratch;
        std::filesystem::create_directory("DATA");
        for (const auto& entry : std::filesystem::directory_iterator(SourcePath("data"))) {
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), "DATA" / entry.path().filename());
        }
        if (table.empty()) {
            std::filesystem::remove("DATA/texture-heights.txt");
        } else {
            scratch.WriteFile("DATA/texture-heights.txt", table);
        }
        const Report report = ReportOn(Pwad({{}}), {}, (scratch.Path() / "DATA").string());
        EXPECT_EQ(report.status, vorn::report::NotReadable);
        EXPECT_EQ(report.text, "");
        EXPECT_TRUE(report.err.starts_with(table.empty() ? "vornhalder: cannot read "
                                                         : "vornhalder: unreadable texture height: " +
                                                               table.substr(0, table.size() - 1)))
            << report.err;
    }
}

// What the real importer converted of `pwad` under `method`, the thing
// dialogue answered with `choice`, by kind as the menu's counts give them.
std::vector<vorn::frontend::ThingChange> ImportedThings(const std::string& pwad, const std::string& method,
                                                        const std::string& choice) {
    ScratchDirectory scratch;
    scratch.WriteFile("vornpwi.dat", ReadWholeFile(SourcePath("data/vornpwi.dat")));
    scratch.WriteFile("KEPT.WAD", pwad);
    scratch.WriteFile("D.WAD", pwad);
    ToolRun run("D.WAD<Enter>" + method + "<Enter>" + choice);
    run.Run(vorn::importer::RunImporter, {std::string(vorn::frame::LaunchKeyword())});
    EXPECT_NE(scratch.ReadFile("D.WAD"), pwad) << "method " << method << ", choice " << choice;
    const vorn::frontend::ImportCounts counts =
        vorn::frontend::CountImport(run.files, "KEPT.WAD", "D.WAD", vorn::frontend::FixedSlots(nullptr));
    EXPECT_TRUE(counts.fromFiles) << counts.notCompared;
    return counts.things;
}

// "a, b and c", as the import's counts list their items.
std::string AndListed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k)
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    return text;
}

TEST(PlaysAsInDoom, TheConvertedThingsNamedAreWhatTheImportConverts) {
    // Every type the importer converts, in counts that order the kinds.
    std::vector<std::uint16_t> every;
    std::uint16_t times = 1;
    for (const std::uint16_t type : {9, 12, 24, 35, 50, 51, 52, 58, 59, 60, 61, 2001, 2013, 2028, 3002, 3003, 3005}) {
        for (std::uint16_t k = 0; k < times % 4 + 1; ++k) every.push_back(type);
        ++times;
    }
    const struct {
        const char* what;
        std::vector<RaiseMap> maps;
    } cases[] = {
        {"every kind the import converts, beside kinds it leaves and one it does not know (a DOOM II type)",
         {{.special = 0,
           .things =
               [&] {
                   std::vector<std::uint16_t> things = every;
                   things.insert(things.end(), {3001, 2035, 84, 7});
                   return things;
               }()}}},
        {"kinds of as many things in the order of their types", {{.special = 0, .things = {3002, 9, 3002, 9, 2013}}}},
        {"each map its own, and a map without any left out",
         {{.special = 0, .things = {58, 58, 3005}},
          {.marker = "E1M2", .special = 0, .things = {1, 3001}},
          {.marker = "E1M3", .special = 0, .things = {2001, 9}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Report report = ReportOn(Pwad(c.maps));
        std::vector<std::string> named;
        for (std::size_t k = 0; k < c.maps.size(); ++k) {
            // Each map alone: the import counts the whole file, the report each map.
            const std::vector<vorn::frontend::ThingChange> all =
                ImportedThings(Pwad({c.maps[k]}), "2", "3<Enter>1<Enter>");
            if (all.empty()) continue;
            const std::string marker = c.maps[k].marker;
            named.push_back("MAP0" + marker.substr(3) + " (" + marker + ") up to " +
                            AndListed(vorn::frontend::ThingItems(all)));
            // Under either method: the odd and the even ones of each kind make all of them, every
            // second one is fewer, and choice 4 converts none.
            for (const char* method : {"2", "3"}) {
                SCOPED_TRACE(std::string("method ") + method);
                const auto byKind = [&](const std::string& choice) {
                    std::map<std::pair<int, int>, std::uint64_t> kinds;
                    for (const auto& some : ImportedThings(Pwad({c.maps[k]}), method, choice))
                        kinds[{some.from, some.to}] += some.count;
                    return kinds;
                };
                const auto whole = byKind("3<Enter>1<Enter>");
                EXPECT_EQ(whole.size(), all.size());
                for (const auto& one : all) EXPECT_EQ(whole.at({one.from, one.to}), one.count) << one.from;
                auto odd = byKind("1<Enter>"), even = byKind("2<Enter>");
                for (const auto& [kind, count] : even) odd[kind] += count;
                EXPECT_EQ(odd, whole);
                for (const auto& [kind, count] : byKind("3<Enter>2<Enter>")) {
                    EXPECT_TRUE(whole.contains(kind) && count <= whole.at(kind)) << kind.first;
                }
                EXPECT_TRUE(byKind("4<Enter>").empty());
            }
        }
        std::string expected = ThingsLead;
        for (std::size_t k = 0; k < named.size(); ++k) expected += (k == 0 ? "" : "; ") + named[k];
        EXPECT_NE(report.section.find(expected + "\n"), std::string::npos) << expected << "\n" << report.text;
    }
}

}  // namespace
