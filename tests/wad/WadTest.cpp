#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"
#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/Maps.h"
#include "wad/WadDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using vorn::platform::BinaryAccess;
using vorn::platform::BinaryFile;
using vorn::platform::FileSystem;
using vorn::testing::ScratchDirectory;
using vorn::wad::DecodeLittleEndian;
using vorn::wad::ForEachLumpRecord;

// A PWAD of two lumps ("ONE", 4 bytes; "TWO", 6 bytes, the last before the
// directory), with `spoil` applied to its bytes.
std::string TwoLumpWad(const std::function<void(std::string&)>& spoil) {
    std::string bytes = vorn::testing::PwadBuilder().AddLump("ONE", "1111").AddLump("TWO", "222222").Build();
    spoil(bytes);
    return bytes;
}

TEST(WadDirectory, RefusesAHeaderDirectoryOrLumpThatDoesNotFitTheFile) {
    using vorn::testing::PutLittleEndian;
    // The directory's two entries stand at 22 and 38; an entry's offset, then its size.
    constexpr std::size_t DirectoryAt = 12 + 4 + 6, Two = DirectoryAt + 16;
    const std::size_t fileSize = DirectoryAt + 32;
    const struct {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* refusal;  // none: read
    } cases[] = {
        {"as built", [](std::string&) {}, nullptr},
        {"the last lump ends at the end of the file", [&](std::string& b) { PutLittleEndian(b, Two + 4, 6 + 32, 4); },
         nullptr},
        {"shorter than a header", [](std::string& b) { b.resize(11); }, "shorter than a WAD header"},
        {"another identification", [](std::string& b) { b[0] = 'Q'; }, "it is no WAD"},
        {"the directory starts past the end",
         [&](std::string& b) { PutLittleEndian(b, 8, static_cast<std::uint32_t>(fileSize + 1), 4); },
         "its directory runs past the end of the file"},
        {"the directory starts at the end, with its entries",
         [&](std::string& b) { PutLittleEndian(b, 8, static_cast<std::uint32_t>(fileSize), 4); },
         "its directory runs past the end of the file"},
        {"one entry more than the file holds", [](std::string& b) { PutLittleEndian(b, 4, 3, 4); },
         "its directory runs past the end of the file"},
        {"a count no file could hold", [](std::string& b) { PutLittleEndian(b, 4, 0xFFFFFFFF, 4); },
         "its directory runs past the end of the file"},
        {"a lump that starts past the end",
         [&](std::string& b) { PutLittleEndian(b, Two, static_cast<std::uint32_t>(fileSize + 1), 4); },
         "lump 2 runs past the end of the file"},
        {"a lump one byte past the end", [&](std::string& b) { PutLittleEndian(b, Two + 4, 7 + 32, 4); },
         "lump 2 runs past the end of the file"},
        {"the last lump 16 MB past the end", [&](std::string& b) { PutLittleEndian(b, Two + 4, 6 + (16u << 20), 4); },
         "lump 2 runs past the end of the file"},
        {"an offset and size that wrap in 32 bits",
         [&](std::string& b) {
             PutLittleEndian(b, DirectoryAt, 0xFFFFFFF0, 4);
             PutLittleEndian(b, DirectoryAt + 4, 0x20, 4);
         },
         "lump 1 runs past the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        const std::string bytes = TwoLumpWad(c.spoil);
        directory.WriteFile("test.wad", bytes);
        FileSystem files;
        const BinaryFile file = files.OpenBinary("test.wad", BinaryAccess::Read);
        // The importer's test of the same bounds, which takes any identification.
        if (bytes.size() >= 12) {
            auto number = [&](std::size_t at) {
                return vorn::wad::DecodeLittleEndian(
                    std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, 4));
            };
            const bool fits = !c.refusal || std::string_view(c.refusal).starts_with("it is no WAD");
            EXPECT_EQ(vorn::wad::DirectoryFitsFile(file, number(4), number(8)), fits);
        }
        if (!c.refusal) {
            const auto read = vorn::wad::ReadWadDirectory(file);
            ASSERT_EQ(read.entries.size(), 2u);
            EXPECT_EQ(read.entries[1].name, "TWO");
            EXPECT_EQ(read.entries[1].offset, 16u);
            continue;
        }
        try {
            vorn::wad::ReadWadDirectory(file);
            ADD_FAILURE() << "read";
        } catch (const vorn::wad::WadFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
        }
    }
}

// The engine takes a range from the last start marker to the last end
// marker; the sub-ranges' markers inside it are lumps of no bytes.
TEST(EngineRange, RunsFromTheLastStartToTheLastEndLessTheSubRangesMarkers) {
    auto directory = [](const std::vector<std::pair<std::string, std::uint64_t>>& entries) {
        vorn::wad::WadDirectory wad{"PWAD", {}};
        for (const auto& [name, size] : entries) wad.entries.push_back({name, {}, 0, size});
        return wad;
    };
    const auto wad = directory({{"F_START", 0},
                                {"OLD", 4096},
                                {"F_START", 0},
                                {"F1_START", 0},
                                {"FLAT", 4096},
                                {"MY_END", 4096},
                                {"F1_END", 0},
                                {"F_END", 0},
                                {"AFTER", 4096}});
    EXPECT_EQ(vorn::wad::EngineRange(wad, "F_START", "F_END"), (std::vector<std::size_t>{4, 5}));
    EXPECT_FALSE(vorn::wad::EngineRange(wad, "S_START", "S_END"));
    EXPECT_FALSE(vorn::wad::EngineRange(directory({{"F_END", 0}, {"F_START", 0}}), "F_START", "F_END"));
    EXPECT_EQ(vorn::wad::EngineRange(directory({{"F_START", 0}, {"F_END", 0}}), "F_START", "F_END"),
              std::vector<std::size_t>{});
}

TEST(DecodeLittleEndian, ReadsTheBytesLeastSignificantFirstAndUnsigned) {
    struct Case {
        std::vector<std::uint8_t> field;
        std::uint32_t value;
    };
    const Case cases[] = {
        {{0x7B, 0x00, 0x00, 0x00}, 123},
        {{0xFF, 0xFF, 0x00, 0x00}, 65535},  // not -1
        {{0x40, 0x9C, 0x00, 0x00}, 40000},
        {{0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {{0xBC, 0x0B}, 3004},
        {{0xD1, 0x07}, 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DecodeLittleEndian(c.field), c.value);
    }
}

// A source file of `size` bytes numbered 0, 1, 2 ... and a work copy of the
// same size filled with 0xEE, so that every write to it shows.
class RecordWalk : public ::testing::Test {
protected:
    void Prepare(std::size_t size) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>(i & 0xFF);
        directory.WriteFile("source", bytes);
        directory.WriteFile("work", std::string(size, '\xEE'));
        source = files.OpenBinary("source", BinaryAccess::Read);
        work = files.OpenBinary("work", BinaryAccess::ReadWrite);
    }

    // Offsets handed to an action that changes nothing.
    std::vector<std::uint64_t> Visit(std::uint64_t lumpOffset, std::uint64_t lumpSize, std::size_t recordSize) {
        std::vector<std::uint64_t> offsets;
        ForEachLumpRecord(
            source, work, lumpOffset, lumpSize, recordSize, [&](std::span<std::uint8_t> record, std::uint64_t offset) {
                EXPECT_EQ(record.size(), recordSize);
                EXPECT_EQ(record[0], static_cast<std::uint8_t>(offset & 0xFF)) << "record bytes come from the source";
                offsets.push_back(offset);
                return false;
            });
        return offsets;
    }

    ScratchDirectory directory;
    FileSystem files;
    BinaryFile source;
    BinaryFile work;
};

TEST_F(RecordWalk, VisitsWholeRecordsAndStopsAtTheEndOfTheFile) {
    Prepare(100);
    struct Case {
        const char* what;
        std::uint64_t lumpOffset;
        std::uint64_t lumpSize;
        std::vector<std::uint64_t> offsets;
    };
    const Case cases[] = {
        {"three whole records", 10, 30, {10, 20, 30}},
        {"a trailing partial record is left alone", 10, 35, {10, 20, 30}},
        {"a lump smaller than one record", 10, 9, {}},
        {"the lump runs past the end", 70, 50, {70, 80, 90}},
        {"the last record would run past the end", 75, 40, {75, 85}},
        {"the lump starts at the end", 100, 10, {}},
        {"the lump starts past the end", 5000, 10, {}},
        {"a size no file could hold", 0, 0xFFFFFFFF, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"an offset no file could hold", 0xFFFFFFF0, 0xFFFFFFFF, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Visit(c.lumpOffset, c.lumpSize, 10), c.offsets);
    }
    EXPECT_EQ(directory.ReadFile("work"), std::string(100, '\xEE')) << "unchanged records are never written";
}

TEST_F(RecordWalk, WritesExactlyTheChangedRecordsToTheWorkCopy) {
    // More than one block of records, with changes on both sides of a block
    // boundary, in runs and alone.
    const std::size_t recordSize = 26;
    const std::size_t records = 6000;
    Prepare(recordSize * records + 7);
    std::vector<bool> change(records);
    for (std::size_t i : {0, 1, 2, 5, 2519, 2520, 2521, 4000, 5999}) change[i] = true;

    std::string expected(recordSize * records + 7, '\xEE');
    ForEachLumpRecord(source, work, 0, recordSize * records, recordSize,
                      [&](std::span<std::uint8_t> record, std::uint64_t offset) {
                          const std::size_t index = offset / recordSize;
                          if (!change[index]) return false;
                          record[3] = 'X';
                          for (std::size_t i = 0; i < recordSize; ++i) {
                              expected[offset + i] = static_cast<char>(record[i]);
                          }
                          return true;
                      });
    work.Close();
    EXPECT_EQ(directory.ReadFile("work"), expected);
    std::string sourceBytes = directory.ReadFile("source");
    EXPECT_EQ(static_cast<std::uint8_t>(sourceBytes[3]), 3) << "the source is never written";
}

TEST_F(RecordWalk, WritesEachBlockWithChangesOnceKeepingWhatTheWorkCopyHeldBetween) {
    // 20000 records of 30 bytes: three blocks, the middle one without changes.
    const std::size_t recordSize = 30;
    const std::size_t records = 20000;
    Prepare(recordSize * records);
    std::string held = directory.ReadFile("work");
    // An earlier lump lying over this one changed record 5 in the work copy already.
    held.replace(5 * recordSize, recordSize, std::string(recordSize, 'P'));
    directory.WriteFile("work", held);
    int writes = 0;
    files.SetFaultHook([&](vorn::platform::FileOperation operation, const std::string& path) {
        if (operation == vorn::platform::FileOperation::Write && path == "work") ++writes;
    });
    std::string expected = held;
    ForEachLumpRecord(source, work, 0, recordSize * records, recordSize,
                      [&](std::span<std::uint8_t> record, std::uint64_t offset) {
                          const std::size_t index = offset / recordSize;
                          if (index != 1 && index != 9 && index != 7000 && index != 19000) return false;
                          record[0] = 'X';
                          expected.replace(offset, recordSize, std::string(record.begin(), record.end()));
                          return true;
                      });
    work.Close();
    EXPECT_EQ(writes, 2) << "one write for each block that holds a change";
    EXPECT_EQ(directory.ReadFile("work"), expected);
}

}  // namespace

namespace {

// Every distinct name of a SIDEDEFS lump once, however many there are and
// however they repeat: thousands of names (the lookup table grows many times
// over), names that differ only in their last byte, the all-NUL name, and
// "-" names left out.
TEST(SidedefTextureNames, GivesEachDistinctNameOnceAsTheEngineLooksItUp) {
    std::string sidedefs;
    std::set<std::string> expected;
    auto record = [&](const std::string& upper, const std::string& lower, const std::string& middle) {
        sidedefs += std::string(4, '\0') + vorn::testing::Name8(upper) + vorn::testing::Name8(lower) +
                    vorn::testing::Name8(middle) + std::string(2, '\0');
    };
    for (int k = 0; k < 3000; ++k) {
        char name[9];
        std::snprintf(name, sizeof name, "TEX%05d", k);
        // Each name twice, apart and side by side, and in lower case once.
        record(name, "-", name);
        record("-", "-", "-");
        std::string lower = name;
        lower[0] = 't';
        record(lower, "-NOTHING", "");
        expected.insert(name);
    }
    for (const char* name : {"STARTAN2", "STARTAN3", "STARTAN3"}) record(name, name, name);
    expected.insert({"STARTAN2", "STARTAN3", ""});
    ScratchDirectory scratch;
    scratch.WriteFile("S.WAD", vorn::testing::PwadBuilder().AddLump("SIDEDEFS", sidedefs).Build());
    FileSystem files;
    const BinaryFile file = files.OpenBinary("S.WAD", BinaryAccess::Read);
    const vorn::wad::WadDirectory directory = vorn::wad::ReadWadDirectory(file);
    EXPECT_EQ(vorn::wad::SidedefTextureNames(file, directory.entries.front()), expected);
}

}  // namespace
