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
        EXPECT_EQ(ScreenName(c.utf8, NameEncoding::Utf8), c.dos) << "and the screen shows the name as typed";
    }
}

// A name on disk that no typed name becomes still shows, one "?" for each
// byte that is no character the screen can show.
TEST(DosNames, WhatTheScreenCannotShowOfANameOnDiskIsAQuestionMark) {
    const struct {
        const char* what;
        std::string host;
        std::string shown;
    } cases[] = {
        {"a character code page 437 lacks", "\xE2\x82\xAC.wad", "?.wad"},
        {"one with only a glyph of the bytes below 32", "\xE2\x98\xBA", "?"},
        {"the house, byte 127", "\xE2\x8C\x82", "\x7F"},
        {"control codes of both ranges, byte by byte", "a\x1B\x7F\xC2\x85", "a????"},
        {"a lone continuation byte and a cut sequence", "\x80x\xC3", "?x?"},
        {"an overlong form and a surrogate", "\xC0\xAF\xED\xA0\x80", "?????"},
        {"past the last character", "\xF4\x90\x80\x80", "????"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScreenName(c.host, NameEncoding::Utf8), c.shown);
        EXPECT_EQ(ScreenName(c.host, NameEncoding::Bytes), c.host) << "the screen shows every byte";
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
