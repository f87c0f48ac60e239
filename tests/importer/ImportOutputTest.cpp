// The importer's whole output pinned: the converted PWAD, the log and the
// final screen of long and awkward imports, recorded once and compared byte
// for byte. The runs use a copy of the substitution table kept with the
// fixtures, so that a revised shipped table does not move them.
#include "ImporterFixture.h"
#include "tools/pwad/BenchmarkWad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace vorn::testing;

bool Updating() {
    const char* update = std::getenv("VORN_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// A file's size and FNV-1a hash: enough to pin outputs too big to keep.
std::string Fingerprint(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "%zu %016llx", bytes.size(), static_cast<unsigned long long>(hash));
    return text;
}

// Compares `actual` with the fixture file; whole bytes for small outputs,
// a fingerprint for large ones. VORN_UPDATE_GOLDEN=1 writes the fixture.
void ExpectOutput(const std::string& actual, const std::string& fixture, bool whole) {
    const auto file = SourcePath("tests/importer/fixtures/output/" + fixture + (whole ? "" : ".fingerprint"));
    const std::string recorded = whole ? actual : Fingerprint(actual) + "\n";
    if (Updating()) {
        WriteWholeFile(file, recorded);
        return;
    }
    const std::string expected = ReadWholeFile(file);
    ASSERT_FALSE(expected.empty()) << "no fixture " << fixture;
    if (whole) {
        ASSERT_EQ(actual.size(), expected.size()) << fixture;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            ASSERT_EQ(actual[i], expected[i]) << fixture << " differs first at byte " << i;
        }
    } else {
        EXPECT_EQ(recorded, expected) << fixture;
    }
}

struct OutputCase {
    const char* name;
    std::string (*pwad)();
    const char* keys;
    bool whole;  // small enough to keep the files themselves
};

std::string Benchmark() { return vorn::tools::BenchmarkWad(); }

// One map whose directory points lumps into each other: a SIDEDEFS lump half a
// record into another, THINGS and SECTORS read out of sidedef bytes, a
// SIDEDEFS lump running into the directory (whose renamed markers it covers),
// and the first SIDEDEFS lump converted twice.
std::string Overlapping() {
    const char* walls[] = {"STARTAN1", "SKULWALL", "COMPUTE2", "BROWN1", "SP_ROCK2", "MIDVINE1", "-", "LITE2"};
    std::vector<SidedefSpec> sidedefs;
    for (std::size_t i = 0; i < 24; ++i) {
        sidedefs.push_back({.upper = walls[i % 8], .lower = walls[(i + 3) % 8], .middle = walls[(i + 5) % 8]});
    }
    std::vector<ThingSpec> things;
    const std::uint16_t types[] = {3002, 9, 3005, 2028, 58, 3003, 1, 35};
    for (std::size_t i = 0; i < 16; ++i) things.push_back({.type = types[i % 8]});
    std::vector<SectorSpec> sectors;
    for (std::size_t i = 0; i < 8; ++i) sectors.push_back({.floorFlat = i % 2 ? "MFLR8_1" : "FLAT1"});

    PwadBuilder builder;
    builder.AddLump("E1M1", "");
    builder.AddLump("THINGS", ThingsLump(things));
    builder.AddLump("SIDEDEFS", SidedefsLump(sidedefs));
    builder.AddLump("SECTORS", SectorsLump(sectors));
    for (const char* name : {"SIDEDEFS", "THINGS", "SECTORS"}) builder.AddLump(name, "");
    builder.AddLump("E1M2", "");
    builder.AddLump("SIDEDEFS", "");
    builder.AddLump("SIDEDEFS", "");
    std::string wad = builder.Build();
    auto point = [&](std::size_t index, std::uint64_t offset, std::uint32_t size) {
        PutLittleEndian(wad, builder.EntryPosition(index), static_cast<std::uint32_t>(offset), 4);
        PutLittleEndian(wad, builder.EntryPosition(index) + 4, size, 4);
    };
    const std::uint64_t sides = builder.LumpOffset(2);
    point(4, sides + 15, 30 * 20);
    point(5, sides + 4, 10 * 40);
    point(6, sides, 26 * 12);
    point(8, builder.DirectoryOffset() - 30, 30 * 6);
    point(9, sides, 30 * 24);
    return wad;
}

const OutputCase Cases[] = {
    {"benchmark-method3", Benchmark, "bench.wad<Enter>3<Enter>3<Enter>1<Enter>", false},
    {"benchmark-method2", Benchmark, "bench.wad<Enter>2<Enter>1<Enter>", false},
    {"overlap-method3", Overlapping, "bench.wad<Enter>3<Enter>3<Enter>2<Enter>", true},
    {"overlap-method1", Overlapping, "bench.wad<Enter>1<Enter>", true},
};

TEST(ImportOutput, PwadLogAndFinalScreenStayAsRecorded) {
    for (const OutputCase& c : Cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        directory.WriteFile("vornpwi.dat", ReadSourceFile("tests/importer/fixtures/vornpwi.dat"));
        directory.WriteFile("bench.wad", c.pwad());
        ToolRun run(c.keys);
        // Looking at every change costs too much on the long imports.
        std::optional<LastWorkingScreen> working;
        if (c.whole) working.emplace(run);
        EXPECT_EQ(RunImporter(run).exitCode, 0);
        if (working) {
            ASSERT_TRUE(working->screen);
            ExpectScreenMatchesGolden(*working->screen, std::string("importer/") + c.name + "-working");
        }
        ExpectOutput(directory.ReadFile("bench.wad"), std::string(c.name) + ".wad", c.whole);
        ExpectOutput(directory.ReadFile("vornimpt.log"), std::string(c.name) + ".log", c.whole);
        ExpectScreenMatchesGolden(run.Screen(), std::string("importer/") + c.name + "-final");
    }
}

}  // namespace
