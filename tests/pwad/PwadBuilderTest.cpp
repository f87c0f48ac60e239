// The PWAD builder pinned once to literal bytes, so that every fixture it makes
// can be trusted.
#include "tools/pwad/PwadBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using vorn::testing::PwadBuilder;
using vorn::testing::SidedefsLump;
using vorn::testing::ThingsLump;

TEST(PwadBuilder, WritesHeaderRecordsAndDirectoryAsTheseBytes) {
    const PwadBuilder builder =
        PwadBuilder()
            .AddLump("SIDEDEFS", SidedefsLump({{.upper = "STARTAN3",
                                                .lower = "-",
                                                .middle = "BROWN1",
                                                .sector = 2,
                                                .xOffset = -1,
                                                .yOffset = 16}}))
            .AddLump("THINGS", ThingsLump({{.x = -32, .y = 64, .angle = 90, .type = 3004, .flags = 7}}))
            .AddLump("LONGNAME9", "");
    const std::string expected =
        // Header: identification, three lumps, the directory at 52.
        "PWAD"
        "\x03\x00\x00\x00"
        "\x34\x00\x00\x00"
        // The sidedef at 12: x and y offsets, upper, lower and middle texture, sector.
        "\xFF\xFF"
        "\x10\x00"
        "STARTAN3"
        "-\0\0\0\0\0\0\0"
        "BROWN1\0\0"
        "\x02\x00"
        // The thing at 42: x, y, angle, type, flags.
        "\xE0\xFF"
        "\x40\x00"
        "\x5A\x00"
        "\xBC\x0B"
        "\x07\x00"
        // The directory: offset, size and name of each lump; a long name is cut at 8.
        "\x0C\x00\x00\x00"
        "\x1E\x00\x00\x00"
        "SIDEDEFS"
        "\x2A\x00\x00\x00"
        "\x0A\x00\x00\x00"
        "THINGS\0\0"
        "\x34\x00\x00\x00"
        "\x00\x00\x00\x00"
        "LONGNAME"s;
    EXPECT_EQ(builder.Build(), expected);
    EXPECT_EQ(builder.LumpCount(), 3u);
    EXPECT_EQ(builder.LumpOffset(1), 42u);
    EXPECT_EQ(builder.DirectoryOffset(), 52u);
    EXPECT_EQ(builder.EntryPosition(2), 84u);
}

}  // namespace
