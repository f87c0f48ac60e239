// `vornhalder --report` on a table of small PWADs: what each map will do in a
// DOOM II engine, and the exit status that says whether every map loads.
#include "frontend/report/ReportCommand.h"
#include "tools/pwad/PwadBuilder.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using namespace vorn::testing;
using vorn::report::RunReportCommand;

struct MapSpec {
    MapSpec(std::string marker, std::vector<std::string> walls = {}, std::vector<std::uint16_t> things = {},
            std::int16_t westTag = 0, std::uint16_t firstLineSpecial = 0)
        : marker(std::move(marker)), walls(std::move(walls)), things(std::move(things)), westTag(westTag),
          firstLineSpecial(firstLineSpecial) {}
    std::string marker;
    std::vector<std::string> walls;     // middle textures of the first sidedefs
    std::vector<std::uint16_t> things;  // thing types besides the player start
    std::int16_t westTag;               // the west room's sector tag
    std::uint16_t firstLineSpecial;
};

MapLumps Map(const MapSpec& spec) {
    std::vector<SidedefSpec> walls(TwoRoomSidedefCount, SidedefSpec{.middle = "STARTAN3"});
    for (std::size_t k = 0; k < spec.walls.size(); ++k) walls[k].middle = spec.walls[k];
    std::vector<ThingSpec> things{{.x = 64, .y = 64, .type = 1}};
    for (std::uint16_t type : spec.things) things.push_back({.x = 96, .y = 96, .type = type});
    MapLumps lumps = TwoRoomMap(things, walls, {.tag = spec.westTag}, {.floorHeight = 16});
    PutLittleEndian(lumps.linedefs, 6, spec.firstLineSpecial, 2);
    return lumps;
}

std::string Pwad(const std::vector<MapSpec>& maps, const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    PwadBuilder builder;
    for (const auto& [name, data] : extra) builder.AddLump(name, data);
    for (const MapSpec& map : maps) builder.AddMap(map.marker, Map(map));
    return builder.Build();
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

// A TEXTURE1 lump naming `names` (the report reads only the names).
std::string TextureList(const std::vector<std::string>& names) {
    std::string lump = LittleEndianBytes(static_cast<std::uint32_t>(names.size()), 4);
    const std::size_t start = 4 + 4 * names.size();
    for (std::size_t k = 0; k < names.size(); ++k) lump += LittleEndianBytes(static_cast<std::uint32_t>(start + 22 * k), 4);
    for (const std::string& name : names) lump += Name8(name) + std::string(14, '\0');
    return lump;
}

struct Case {
    const char* what;
    std::function<std::string()> file;
    int status;
    std::vector<std::string> shown;      // lines the report holds
    std::vector<std::string> notShown;  // texts no line holds
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"clean DOOM PWAD", [] { return Pwad({{"E1M1"}, {"E1M2"}}); }, 0,
         {"Conversion report for TEST.WAD (DOOM maps, slots as VORNPWI renames them)", "  E1M1     -> MAP01",
          "  E1M2     -> MAP02", "Wall textures DOOM II lacks:", "  none", "Every map will load in DOOM II."},
         {"MAP01 (E1M1):"}},
        {"a DOOM-only name, and a name stored in lower case", [] { return Pwad({{"E1M1", {"COMPUTE2", "startan3", "-"}}}); }, 1,
         {"  MAP01 (E1M1): COMPUTE2", "Something above will stop a DOOM II engine."}, {"STARTAN3 "}},
        {"a DOOM-only name on a converted map",
         [] { return Pwad({{"MAP01", {"LITERED"}}, {"MAP02"}}); }, 1,
         {"Conversion report for TEST.WAD (DOOM II maps)", "  MAP01    -> MAP01", "  MAP01: LITERED"}, {"MAP02:"}},
        {"the file's own TEXTURE1 knows the name", [] {
             return Pwad({{"MAP01", {"COMPUTE2"}}}, {{"TEXTURE1", TextureList({"AASHITTY", "COMPUTE2", "STARTAN3"})}});
         }, 0, {"Every map will load in DOOM II."}, {"COMPUTE2"}},
        {"E4M1 keeps its name: never loaded, so its DOOM-only name stops nothing",
         [] { return Pwad({{"E1M1"}, {"E4M1", {"PLANET1"}}}); }, 0,
         {"  E4M1     -> none: DOOM II has no map of this name", "  E4M1: PLANET1",
          "  E4M1: DOOM II never loads a map of this name", "Every map will load in DOOM II."}, {}},
        {"tag 666 on MAP08", [] { return Pwad({{"MAP08", {}, {}, 666}}); }, 0,
         {"  MAP08: 1 sector tagged 666, which no boss death moves in DOOM II on MAP08"}, {}},
        {"tag 666 on MAP07 with a Mancubus", [] { return Pwad({{"MAP07", {}, {67}, 666}}); }, 0,
         {"  MAP07: 1 sector tagged 666: DOOM II newly lowers their floors when the last Mancubus dies\n"},
         {"which no boss death"}},
        {"tag 667 on MAP07 without an Arachnotron", [] { return Pwad({{"MAP07", {}, {67}, 667}}); }, 0,
         {"  MAP07: 1 sector tagged 667: DOOM II raises their floors when the last Arachnotron dies, and the "
          "map has none\n"}, {}},
        {"tag 666 on MAP08 with a Commander Keen", [] { return Pwad({{"MAP08", {}, {72}, 666}}); }, 0,
         {"  MAP08: 1 sector tagged 666: DOOM II opens them as doors when the last Commander Keen dies\n"},
         {"which no boss death"}},
        {"E1M8 loses its Barons' floor, E2M8 its exit", [] {
             auto maps = Numbered("E1M%d", 1, 8);
             maps.back().westTag = 666;
             maps.push_back({"E2M8"});
             return Pwad(maps);
         }, 0,
         {"  MAP08 (E1M8): In DOOM the death of the last Baron of Hell lowers the floors tagged 666; DOOM II "
          "does not run it\n",
          "  MAP08 (E1M8): 1 sector tagged 666, which no boss death moves in DOOM II on MAP08\n",
          "  MAP09 (E2M8): In DOOM the death of the last Cyberdemon ends the level; DOOM II does not run it, "
          "and no line exits: the level never ends\n"}, {}},
        {"a converted E2M8: a Cyberdemon and no exit line", [] {
             return Pwad({{"MAP17", {}, {16}}, {"MAP18", {}, {16}, 0, 11}, {"MAP30", {}, {16, 88}}});
         }, 0,
         {"  MAP17: no line exits, and the death of the last Cyberdemon ends no level in DOOM II: the level never ends\n"},
         {"MAP18:", "MAP30:"}},
        {"a secret exit on MAP03", [] { return Pwad({{"MAP03", {}, {}, 0, 51}}); }, 0,
         {"Secret exits:", "  MAP03: 1 secret exit line: a normal exit in DOOM II"}, {}},
        {"a secret exit on MAP15", [] { return Pwad({{"MAP15", {}, {}, 0, 124}}); }, 0,
         {"  MAP15: 1 secret exit line, leading to MAP31"}, {"normal exit"}},
        {"36 converted maps", [] { return Pwad(Numbered("MAP%02d", 1, 36)); }, 1,
         {"  MAP32    -> MAP32", "  MAP33: no exit leads here; only a warp loads it", "  MAP35: no exit leads here; only a warp loads it",
          "  MAP36: no exit leads here, and warping here stops the engine (\"Bad music number\")\n",
          "Something above will stop a DOOM II engine."},
         {"MAP32:", "MAP34 (", "Wall textures DOOM II lacks:\n  MAP"}},
        {"36 DOOM maps", [] { return Pwad(DoomEpisodes()); }, 0,
         {"  E3M9     -> MAP27", "  E4M9     -> none: DOOM II has no map of this name", "  E4M1: DOOM II never loads a map of this name"},
         {"MAP28"}},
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

TEST(ConversionReport, TellsWhatEachMapWillDoInDoomTwo) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("TEST.WAD", c.file());
        std::ostringstream out, err;
        EXPECT_EQ(RunReportCommand({"TEST.WAD"}, SourcePath("data").string(), out, err), c.status);
        EXPECT_EQ(err.str(), "");
        const std::string report = Joined(out.str());
        for (const std::string& line : c.shown) EXPECT_NE(report.find("\n" + line), std::string::npos) << line << "\n" << out.str();
        for (const std::string& text : c.notShown) EXPECT_EQ(report.find(text), std::string::npos) << text << "\n" << out.str();
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), vorn::report::ReportWidth) << line;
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
        {"bad TEXTURE1", Pwad({{"MAP01"}}, {{"TEXTURE1", LittleEndianBytes(1000, 4)}})},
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
    EXPECT_EQ(RunReportCommand({"MISSING.WAD"}, SourcePath("data").string(), out, err), vorn::report::NotReadable);
    EXPECT_EQ(err.str(), "vornhalder: MISSING.WAD cannot be read as a WAD: File not found\n");
    err.str("");
    EXPECT_EQ(RunReportCommand({"MISSING.WAD"}, (scratch.Path() / "no-data").string(), out, err),
              vorn::report::NotReadable);
    EXPECT_TRUE(err.str().starts_with("vornhalder: cannot read ")) << "without its facts no report is made";
    EXPECT_EQ(RunReportCommand({}, SourcePath("data").string(), out, err), vorn::report::NotReadable);
    EXPECT_NE(err.str().find("usage: vornhalder --report PWAD"), std::string::npos);
}

}  // namespace
