#include "wad/TextureLumps.h"

#include "support/TextureLumpBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn::testing::ByteSpan;
using vorn::testing::LittleEndianBytes;
using vorn::testing::Name8;
using vorn::testing::PatchNamesBytes;
using vorn::testing::TextureLumpBytes;
using vorn::testing::TextureRecordBytes;
using vorn::wad::TextureDefinition;
using vorn::wad::TextureLumpError;

std::vector<std::string> Names(const std::vector<TextureDefinition>& textures) {
    std::vector<std::string> names;
    for (const auto& texture : textures) names.push_back(texture.name);
    return names;
}

TEST(TextureLumps, ReadsWhatItWritesByteForByte) {
    const std::string lump = TextureLumpBytes(
        {TextureRecordBytes("startan3", {0, 1}), TextureRecordBytes("SKY1", {}), TextureRecordBytes("W", {1, 1, 0})});
    const auto textures = vorn::wad::ReadTextureLump(ByteSpan(lump), "TEXTURE1", 2);
    EXPECT_EQ(Names(textures), (std::vector<std::string>{"STARTAN3", "SKY1", "W"}));
    EXPECT_EQ(textures[2].PatchCount(), 3u);
    EXPECT_EQ(textures[2].PatchIndex(1), 1);
    const auto written = vorn::wad::WriteTextureLump(textures);
    EXPECT_EQ(std::string(written.begin(), written.end()), lump);

    // Names as the engine finds them, the stored bytes kept as they were.
    const std::string names = LittleEndianBytes(2, 4) + std::string("wall\0xyz", 8) + Name8("SW1BLUE");
    const auto read = vorn::wad::ReadPatchNames(ByteSpan(names));
    EXPECT_EQ(read[0].name, "WALL");
    const auto again = vorn::wad::WritePatchNames(read);
    EXPECT_EQ(std::string(again.begin(), again.end()), names);
}

TEST(TextureLumps, RefusesLumpsTheEngineWouldMisread) {
    const std::string good = TextureRecordBytes("A", {0});
    auto withOffset = [&](std::uint32_t offset) {
        return LittleEndianBytes(1, 4) + LittleEndianBytes(offset, 4) + good;
    };
    const struct {
        const char* what;
        std::string lump;
        std::size_t patchNames;
        const char* message;
    } cases[] = {
        {"empty", "", 1, "shorter than its count"},
        {"count past the offsets", LittleEndianBytes(11, 4) + LittleEndianBytes(8, 4) + good, 1, "counts 11 textures"},
        {"huge count", LittleEndianBytes(0xFFFFFFFF, 4), 1, "counts 4294967295 textures"},
        {"offset past the lump", withOffset(1000), 1, "lies at 1000, outside"},
        {"offset near 4 GB", withOffset(0xFFFFFFF0), 1, "outside"},
        {"record cut short", withOffset(8).substr(0, 8 + 21), 1, "outside"},
        {"patches past the lump", withOffset(8).substr(0, 8 + 22 + 9), 1, "has 1 patches, which run past the lump"},
        {"patch count 0xFFFF",
         LittleEndianBytes(1, 4) + LittleEndianBytes(8, 4) + good.substr(0, 20) + LittleEndianBytes(0xFFFF, 2), 1,
         "65535 patches"},
        {"patch index past PNAMES", TextureLumpBytes({TextureRecordBytes("B", {0, 2})}), 2,
         "uses patch 2 of a PNAMES of 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            vorn::wad::ReadTextureLump(ByteSpan(c.lump), "TEXTURE2", c.patchNames);
            ADD_FAILURE() << "read";
        } catch (const TextureLumpError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).rfind("TEXTURE2", 0), 0u) << error.what();
        }
    }
    const struct {
        std::string lump;
        const char* message;
    } names[] = {
        {"", "shorter than its count"},
        {PatchNamesBytes({"A", "B"}).substr(0, 4 + 15), "counts 2 names but holds 1"},
        {LittleEndianBytes(0x80000000, 4), "counts 2147483648 names"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.message);
        EXPECT_THROW(
            try { vorn::wad::ReadPatchNames(ByteSpan(c.lump)); } catch (const TextureLumpError& error) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
                throw;
            },
            TextureLumpError);
    }
    const auto twice = vorn::wad::ReadTextureLump(
        ByteSpan(TextureLumpBytes({TextureRecordBytes("Dup", {0}), TextureRecordBytes("DUP", {0})})), "T", 1);
    EXPECT_THROW(vorn::wad::CheckDistinctNames(twice, "X.WAD"), TextureLumpError);
}

}  // namespace
