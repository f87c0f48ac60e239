// Names typed on the PC (code page 437 bytes) found on a disk whose names are UTF-8.
#include "platform/DosError.h"
#include "platform/FileSystem.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace vorn::platform;

TEST(DosNames, CodePage437BytesBecomeTheUtf8OfTheirCharacters) {
    struct Case {
        const char* name;
        std::string dos;
        std::string utf8;
    } cases[] = {
        {"plain ASCII is left alone", "MAP01.WAD", "MAP01.WAD"},
        {"u with diaeresis", "\x81.wad", "\xC3\xBC.wad"},
        {"e acute and sharp s",
         "caf\x82 stra\xE1"
         "e",
         "caf\xC3\xA9 stra\xC3\x9F"
         "e"},
        {"a box corner and the last byte", "\xDA\xFF", "\xE2\x94\x8C\xC2\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostNameFor(c.dos, NameEncoding::Utf8), c.utf8);
        EXPECT_EQ(HostNameFor(c.dos, NameEncoding::Bytes), c.dos) << "scripted runs keep the bytes";
    }
}

TEST(DosNames, AFileWithANonAsciiNameOpensByItsTypedName) {
    vorn::testing::ScratchDirectory directory;
    directory.WriteFile("\xC3\xBC.wad", "PWAD");
    FileSystem files;
    EXPECT_THROW(files.OpenBinary(files.HostName("\x81.wad"), BinaryAccess::Read), DosError)
        << "bytes as typed: no such file";
    files.SetNameEncoding(NameEncoding::Utf8);
    const std::string name = files.HostName("\x81.wad");
    EXPECT_TRUE(files.FileExists(name));
    EXPECT_EQ(files.OpenBinary(name, BinaryAccess::Read).Size(), 4u);
    files.ReplaceFileSafely(name, "PWAD and more");
    EXPECT_EQ(directory.ReadFile("\xC3\xBC.wad"), "PWAD and more");
}

}  // namespace
