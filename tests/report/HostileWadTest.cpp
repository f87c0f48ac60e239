// The report on WADs built to cost it: real sizes, which the fuzzers' small
// inputs cannot reach. Costs are read from the kernel's counters (bytes read,
// peak memory), never from a clock.
#include "frontend/report/ReportCommand.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

using namespace vorn::testing;

// A field of /proc/self/FILE, as a number ("rchar", "VmHWM").
std::uint64_t ProcField(const char* file, const std::string& field) {
    // Matching the name with its colon keeps a field from matching a longer one that starts the
    // same way. For "rchar: 4096" the part after the colon is " 4096"; stoull skips the leading
    // blank and stops before a unit such as " kB".
    std::ifstream in(std::string("/proc/self/") + file);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(field + ":")) return std::stoull(line.substr(field.size() + 1));
    }
    // The failure is not fatal: the caller goes on with 0, but the test is already marked as
    // failed.
    ADD_FAILURE() << "no " << field << " in /proc/self/" << file;
    return 0;
}

// One directory record. Offsets count from the start of the file, so the first lump byte is at 12,
// and several entries may name the same bytes.
struct Entry {
    std::uint32_t offset, size;
    std::string name;
};

// A WAD of `entries` whose lump data is `data` at offset 12 (zeros up to
// `dataSize` when data is shorter: a sparse hole), directory after it.
void WriteWad(const std::string& path, const std::vector<Entry>& entries, const std::string& data,
              std::uint64_t dataSize, std::uint32_t claimedCount = 0) {
    // Truncating first matters when a name is reused: whatever is not written below must read as
    // zeros, not as old contents. A failed ASSERT returns only from this helper, not from the test
    // that called it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Kept in 64 bits for the file calls, but the header stores it in 32, so dataSize must stay
    // below 4 GB. `data` must not be longer than dataSize, or the directory would overwrite its
    // tail.
    const std::uint64_t directory = 12 + dataSize;
    // A claimedCount of 0 means the header tells the true number of entries.
    std::string header =
        "PWAD" + LittleEndianBytes(claimedCount ? claimedCount : static_cast<std::uint32_t>(entries.size()), 4) +
        LittleEndianBytes(static_cast<std::uint32_t>(directory), 4);
    std::string table;
    for (const Entry& entry : entries) {
        table += LittleEndianBytes(entry.offset, 4) + LittleEndianBytes(entry.size, 4) + Name8(entry.name);
    }
    // Writing at absolute offsets leaves the gap between the data and the directory unwritten, so
    // a gigabyte lump costs almost no disk.
    ASSERT_EQ(::pwrite(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 12), static_cast<ssize_t>(data.size()));
    ASSERT_EQ(::pwrite(fd, table.data(), table.size(), static_cast<off_t>(directory)),
              static_cast<ssize_t>(table.size()));
    // A claimed directory longer than the entries written is a hole too.
    ASSERT_EQ(
        ::ftruncate(fd, static_cast<off_t>(directory + std::max<std::uint64_t>(table.size(), 16ull * claimedCount))),
        0);
    ::close(fd);
}

// Runs the command inside this process, so the counters of /proc/self include its work. Both
// strings are replaced, not appended to, so one pair can serve several runs.
int Report(const std::string& path, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int status = vorn::report::RunReportCommand({path}, SourcePath("data").string(), o, e);
    out = o.str();
    err = e.str();
    return status;
}

TEST(HostileWad, MapEntriesSharingOneBigLumpAreReadOnce) {
    // 1,000 maps whose entries all name one 3 MB SIDEDEFS (and one of each other lump).
    MapLumps map =
        TwoRoomMap({{.type = 1}}, std::vector<SidedefSpec>(TwoRoomSidedefCount, {.middle = "STARTAN3"}), {}, {});
    // Whole copies are appended, so the indices in LINEDEFS still reach the same sidedefs in the
    // first copy.
    std::string sidedefs;
    while (sidedefs.size() < 3'000'000) sidedefs += map.sidedefs;
    const std::vector<std::pair<std::string, const std::string*>> lumps = {
        {"THINGS", &map.things}, {"LINEDEFS", &map.linedefs}, {"SIDEDEFS", &sidedefs}, {"VERTEXES", &map.vertexes},
        {"SEGS", &map.segs},     {"SSECTORS", &map.ssectors}, {"NODES", &map.nodes},   {"SECTORS", &map.sectors},
        {"REJECT", &map.reject}, {"BLOCKMAP", &map.blockmap}};
    std::string data;
    std::vector<Entry> shared;
    // The offset is taken before the bytes are appended: the first lump starts at 12, the second
    // at 12 plus the size of the first.
    for (const auto& [name, bytes] : lumps) {
        shared.push_back(
            {static_cast<std::uint32_t>(12 + data.size()), static_cast<std::uint32_t>(bytes->size()), name});
        data += *bytes;
    }
    std::vector<Entry> entries;
    // Each map adds a marker and ten entries, 11,000 in all, while the lump data is stored once.
    // "%02d" is a minimum width, so the names run from MAP01 to MAP1000, still within eight
    // characters.
    for (int n = 1; n <= 1000; ++n) {
        char marker[16];
        std::snprintf(marker, sizeof marker, "MAP%02d", n);
        entries.push_back({12, 0, marker});
        entries.insert(entries.end(), shared.begin(), shared.end());
    }
    ScratchDirectory scratch;
    WriteWad("SHARED.WAD", entries, data, data.size());
    const std::uint64_t fileSize = std::filesystem::file_size("SHARED.WAD");

    // Taken after the WAD is written, so the difference covers only the report. rchar counts the
    // bytes that read calls return, even when they come from the page cache.
    const std::uint64_t before = ProcField("io", "rchar");
    std::string out, err;
    EXPECT_EQ(Report("SHARED.WAD", out, err), vorn::report::EveryMapLoads) << out << err;
    const std::uint64_t read = ProcField("io", "rchar") - before;
    // The data files and the WAD once, not 1,000 times 3 MB.
    EXPECT_LT(read, 2 * fileSize) << read << " bytes read for a file of " << fileSize;
    EXPECT_NE(out.find("  MAP1000  -> MAP1000: no exit leads here; only a warp loads it"), std::string::npos)
        << out.substr(0, 2000);
}

TEST(HostileWad, AGigabyteSidedefsLumpIsReadInBlocks) {
    // A sparse file: one map whose SIDEDEFS holds 1 GB of zeros.
    MapLumps map = TwoRoomMap({{.type = 1}}, {}, {}, {});
    // Rounded down to whole 30-byte sidedefs: 1,073,741,824 becomes 1,073,741,820.
    const std::uint32_t huge = (1u << 30) / 30 * 30;  // 1 GB: a peak that grew with the lump would show plainly
    std::string data = map.things;
    std::vector<Entry> entries = {{12, 0, "MAP01"},
                                  {12, static_cast<std::uint32_t>(map.things.size()), "THINGS"},
                                  {static_cast<std::uint32_t>(12 + data.size()), huge, "SIDEDEFS"}};
    ScratchDirectory scratch;
    // Only the THINGS bytes are written; the `huge` bytes after them are the hole that SIDEDEFS
    // names.
    WriteWad("HUGE.WAD", entries, data, data.size() + huge);
    // VmHWM is a high-water mark that does not fall when memory is freed, so even a short-lived
    // buffer for the whole lump would show.
    const std::uint64_t peakBefore = ProcField("status", "VmHWM");  // kB
    std::string out, err;
    EXPECT_EQ(Report("HUGE.WAD", out, err), vorn::report::EngineStops) << err;
    // An all-NUL name is one the engine looks up, and no WAD has it.
    EXPECT_NE(out.find("(blank name) (\"R_TextureNumForName: not found\") on: MAP01"), std::string::npos) << out;
    EXPECT_LT(ProcField("status", "VmHWM") - peakBefore, 64u * 1024) << "kB more at the peak for a 1 GB lump";
}

// A two-room map whose line 0 raises the west room (tag 7) by its shortest lower texture.
MapLumps RaisingFloorMap() {
    MapLumps map = TwoRoomMap({{.type = 1}}, std::vector<SidedefSpec>(TwoRoomSidedefCount, {.middle = "STARTAN3"}),
                              {.tag = 7}, {});
    PutLittleEndian(map.linedefs, 6, 30, 2);
    PutLittleEndian(map.linedefs, 8, 7, 2);
    return map;
}

TEST(HostileWad, RaisingFloorsReadAGigabyteSidedefsLumpInBlocksAndSharedLumpsOnce) {
    // A sparse file: the map's SIDEDEFS, 1 GB of zeros, stands last.
    const MapLumps map = RaisingFloorMap();
    const std::uint32_t huge = (1u << 30) / 30 * 30;
    // The null pointer holds the place of SIDEDEFS in the directory order; its offset and size are
    // filled in after the loop.
    const std::vector<std::pair<std::string, const std::string*>> lumps = {
        {"THINGS", &map.things}, {"LINEDEFS", &map.linedefs}, {"SIDEDEFS", nullptr}, {"VERTEXES", &map.vertexes},
        {"SEGS", &map.segs},     {"SSECTORS", &map.ssectors}, {"NODES", &map.nodes}, {"SECTORS", &map.sectors}};
    std::string data;
    std::vector<Entry> entries = {{12, 0, "E1M1"}};
    for (const auto& [name, bytes] : lumps) {
        entries.push_back({static_cast<std::uint32_t>(12 + data.size()),
                           bytes ? static_cast<std::uint32_t>(bytes->size()) : 0, name});
        if (bytes) data += *bytes;
    }
    // Index 3 is SIDEDEFS, after the marker, THINGS and LINEDEFS. Its offset can be known only
    // now, when all the real bytes are laid out and the hole can follow them.
    entries[3] = {static_cast<std::uint32_t>(12 + data.size()), huge, "SIDEDEFS"};
    ScratchDirectory scratch;
    WriteWad("HUGE.WAD", entries, data, data.size() + huge);
    const std::uint64_t peakBefore = ProcField("status", "VmHWM");  // kB
    std::string out, err;
    EXPECT_EQ(Report("HUGE.WAD", out, err), vorn::report::EngineStops) << err;
    EXPECT_LT(ProcField("status", "VmHWM") - peakBefore, 64u * 1024) << "kB more at the peak for a 1 GB lump";

    // 1,000 maps whose entries all name the same lumps, of 3 MB sidedefs.
    MapLumps shared = RaisingFloorMap();
    std::string sidedefs;
    while (sidedefs.size() < 3'000'000) sidedefs += shared.sidedefs;
    shared.sidedefs = sidedefs;
    data.clear();
    std::vector<Entry> once;
    for (const auto& [name, bytes] :
         std::vector<std::pair<std::string, const std::string*>>{{"THINGS", &shared.things},
                                                                 {"LINEDEFS", &shared.linedefs},
                                                                 {"SIDEDEFS", &shared.sidedefs},
                                                                 {"VERTEXES", &shared.vertexes},
                                                                 {"SEGS", &shared.segs},
                                                                 {"SSECTORS", &shared.ssectors},
                                                                 {"NODES", &shared.nodes},
                                                                 {"SECTORS", &shared.sectors}}) {
        once.push_back({static_cast<std::uint32_t>(12 + data.size()), static_cast<std::uint32_t>(bytes->size()), name});
        data += *bytes;
    }
    // Without this the 1 GB entry of the first half would stay in the directory.
    entries.clear();
    for (int n = 1; n <= 1000; ++n) {
        // Only ten names exist, E1M0 to E1M9, each used by 100 markers: n = 1 and n = 11 both give
        // E1M1.
        entries.push_back({12, 0, "E1M" + std::to_string(n % 10)});
        entries.insert(entries.end(), once.begin(), once.end());
    }
    WriteWad("SHARED.WAD", entries, data, data.size());
    const std::uint64_t fileSize = std::filesystem::file_size("SHARED.WAD");
    const std::uint64_t before = ProcField("io", "rchar");
    Report("SHARED.WAD", out, err);
    EXPECT_EQ(err, "");
    const std::uint64_t read = ProcField("io", "rchar") - before;
    // The limit is somewhat over 9 MB. Even one read of SIDEDEFS for each of the ten names would
    // be 30 MB.
    EXPECT_LT(read, 3 * fileSize) << read << " bytes read for a file of " << fileSize;
}

TEST(HostileWad, AFailedWriteOfTheReportIsStatusTwo) {
    ScratchDirectory scratch;
    scratch.WriteFile("TEST.WAD", PwadBuilder().AddMap("MAP01", TwoRoomMap({{.type = 1}}, {}, {}, {})).Build());
    // Every write to /dev/full fails for lack of space. The stream buffers, so a short report may
    // meet the error only when it is flushed.
    std::ofstream full("/dev/full");
    if (!full) GTEST_SKIP() << "no /dev/full on this machine";
    std::ostringstream err;
    EXPECT_EQ(vorn::report::RunReportCommand({"TEST.WAD"}, SourcePath("data").string(), full, err),
              vorn::report::NotReadable);
    EXPECT_EQ(err.str(), "vornhalder: the report could not be written to standard output\n");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro, while Clang answers through __has_feature. That test is nested because a
// compiler without __has_feature could not parse it within the same condition.
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

TEST(HostileWad, RunningOutOfMemoryIsAClearErrorNotAnAbort) {
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
    // A directory of 200 million empty entries, a sparse 3.2 GB, under a 1 GB address space.
    ScratchDirectory scratch;
    // With no entries the directory starts at 12 and is all hole: 200,000,000 times 16 bytes makes
    // a file of 3,200,000,012 bytes.
    WriteWad("BIGDIR.WAD", {}, "", 0, 200'000'000);
    // The limit is set in a child, so the test process and the tests after it keep their address
    // space.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{1ull << 30, 1ull << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        std::string out, err;
        const int status = Report("BIGDIR.WAD", out, err);
        // The child reports through its exit code alone, 0 only if status and message both match.
        // It leaves by _exit, so the parent's scratch directory and test state are not torn down
        // twice.
        const bool clear = err == "vornhalder: BIGDIR.WAD cannot be read as a WAD: not enough memory to read it\n";
        ::_exit(status == vorn::report::NotReadable && clear ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An uncaught std::bad_alloc would end the child by SIGABRT, which is not a normal exit and so
    // fails here rather than at the exit code.
    ASSERT_TRUE(WIFEXITED(status)) << "the report aborted (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "no status 2 with the memory message";
}

}  // namespace
