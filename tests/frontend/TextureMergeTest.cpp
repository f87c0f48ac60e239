#include "TextureMergeFixtures.h"
#include "frontend/FrontEndOptions.h"
#include "frontend/merge/TextureMerge.h"
#include "frontend/merge/TextureSetMerge.h"
#include "platform/DosFile.h"
#include "support/TextureLumpBuilder.h"
#include "support/ToolHarness.h"
#include "wad/LittleEndian.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorn::testing::ByteSpan;
using vorn::testing::Iwad;
using vorn::testing::PatchNamesBytes;
using vorn::testing::PutLittleEndian;
using vorn::testing::Pwad;
using vorn::testing::PwadBuilder;
using vorn::testing::PwadParts;
using vorn::testing::ScratchDirectory;
using vorn::testing::SidedefSpec;
using vorn::testing::TextureLumpBytes;
using vorn::testing::TextureRecordBytes;
using vorn::testing::Walls;

// The 32-bit field at `at` of a WAD's bytes.
std::uint32_t LongAt(const std::string& bytes, std::size_t at) {
    return vorn::wad::DecodeLittleEndian(ByteSpan(bytes).subspan(at, 4));
}

struct MergeRun {
    int status;
    std::string out, err;
};

MergeRun Merge(const std::vector<std::string>& arguments,
               const std::string& dataDirectory = vorn::testing::DataDirectory()) {
    std::ostringstream out, err;
    const int status = vorn::merge::RunMergeCommand(arguments, dataDirectory, out, err);
    return {status, out.str(), err.str()};
}

using LumpList = std::vector<std::pair<std::string, std::string>>;

// An IWAD of MAP01 and STARTAN3 on one patch, with `flats` between F_START and
// F_END and `sprites` between S_START and S_END, in the order given.
std::string RangeIwad(const LumpList& flats, const LumpList& sprites) {
    PwadBuilder iwad("IWAD");
    iwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls("STARTAN3"), {}, {}))
        .AddLump("PNAMES", PatchNamesBytes({"WALL00_1"}))
        .AddLump("TEXTURE1", TextureLumpBytes({TextureRecordBytes("STARTAN3", {0})}));
    for (const auto& [markers, lumps] :
         {std::pair{std::pair{"F_START", "F_END"}, &flats}, std::pair{std::pair{"S_START", "S_END"}, &sprites}}) {
        iwad.AddLump(markers.first, "");
        for (const auto& [name, bytes] : *lumps) iwad.AddLump(name, bytes);
        iwad.AddLump(markers.second, "");
    }
    return iwad.Build();
}

// Each lump of a WAD by name (the last of a name), read as the engine finds it.
std::map<std::string, std::string> Lumps(const std::string& path) {
    vorn::platform::FileSystem files;
    const auto file = files.OpenBinary(path, vorn::platform::BinaryAccess::Read);
    std::map<std::string, std::string> lumps;
    for (const auto& entry : vorn::wad::ReadWadDirectory(file).entries) {
        const auto bytes = vorn::wad::ReadLump(file, entry);
        lumps[entry.name] = std::string(bytes.begin(), bytes.end());
    }
    return lumps;
}

std::vector<std::string> TextureNames(const std::string& lump) {
    std::vector<std::string> names;
    for (const auto& texture : vorn::wad::ReadTextureLump(ByteSpan(lump), "TEXTURE1", 0x8000))
        names.push_back(texture.name);
    return names;
}

TEST(TextureMerge, MergesTheIwadsTexturesIntoThePwadsOwnAndASecondRunChangesNothing) {
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    const std::string before = Pwad();
    scratch.WriteFile("OWN.WAD", before);
    const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
    EXPECT_EQ(run.status, vorn::merge::EngineLoads) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Merged the textures of DOOM2.WAD into OWN.WAD: 89 textures, 3 of them the PWAD's own; "
              "3 patch names.\n"
              "Play it with DOOM2.WAD: the textures now draw on its patches.\n");

    const auto lumps = Lumps("OWN.WAD");
    const auto old = [&] {
        scratch.WriteFile("OLD.WAD", before);
        return Lumps("OLD.WAD");
    }();
    EXPECT_FALSE(lumps.contains("TEXTURE2")) << "folded into TEXTURE1";
    const auto names = TextureNames(lumps.at("TEXTURE1"));
    ASSERT_EQ(names.size(), 89u);
    EXPECT_EQ(names.front(), "AASHITTY");
    EXPECT_EQ(std::vector<std::string>(names.end() - 5, names.end()),
              (std::vector<std::string>{"STARTAN3", "SHARED", "AASTINKY", "OWN1", "OWN2"}));
    EXPECT_EQ(lumps.at("PNAMES"), PatchNamesBytes({"WALL00_1", "RSKY1", "OWNPAT"}));
    for (const char* kept : {"MAP01", "SIDEDEFS", "BLOCKMAP", "OWNPAT", "DEHACKED"}) {
        EXPECT_EQ(lumps.at(kept), old.at(kept)) << kept;
    }
    const std::string merged = scratch.ReadFile("OWN.WAD");
    const MergeRun again = Merge({"DOOM2.WAD", "OWN.WAD"});
    EXPECT_EQ(again.status, vorn::merge::EngineLoads) << again.err;
    EXPECT_EQ(again.out, "OWN.WAD already holds the textures of DOOM2.WAD: nothing changed.\n");
    EXPECT_EQ(scratch.ReadFile("OWN.WAD"), merged);
}

TEST(TextureMerge, APwadWithTexture2AloneGetsATexture1WhereItsLumpsStood) {
    // The engine reads the IWAD's TEXTURE1, then this TEXTURE2, with this PNAMES.
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    PwadBuilder pwad;
    pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls("OWN2"), {}, {}))
        .AddLump("TEXTURE2", TextureLumpBytes({TextureRecordBytes("OWN2", {0, 1})}))
        .AddLump("PNAMES", PatchNamesBytes({"OWNPAT", "WALL00_1"}))
        .AddLump("OWNPAT", "own patch");
    scratch.WriteFile("OWN.WAD", pwad.Build());
    const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
    EXPECT_EQ(run.status, vorn::merge::EngineLoads) << run.err;
    vorn::platform::FileSystem files;
    std::vector<std::string> order;
    for (const auto& entry :
         vorn::wad::ReadWadDirectory(files.OpenBinary("OWN.WAD", vorn::platform::BinaryAccess::Read)).entries) {
        order.push_back(entry.name);
    }
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
              (std::vector<std::string>{"TEXTURE1", "PNAMES", "OWNPAT"}));
    const auto names = TextureNames(Lumps("OWN.WAD").at("TEXTURE1"));
    EXPECT_EQ(names.back(), "OWN2");
    EXPECT_EQ(Lumps("OWN.WAD").at("PNAMES"), PatchNamesBytes({"WALL00_1", "RSKY1", "OWNPAT"}));
}

TEST(TextureMerge, LumpsThatOverlapStayWhereTheyAreSoThatTheFileCannotGrowWithoutBound) {
    // A thousand entries over one 256 KB stretch, each a byte further on:
    // written one by one they would take 200 MB.
    constexpr std::uint32_t Stretch = 256 * 1024, Entries = 1000, Size = 200 * 1024;
    std::string blob(Stretch, '\0');
    for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>(i * 7);
    PwadBuilder builder;
    builder.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls("OWN1"), {}, {}))
        .AddLump("TEXTURE1", PwadParts{}.texture1)
        .AddLump("PNAMES", PwadParts{}.patchNames)
        .AddLump("OWNPAT", "own patch")
        .AddLump("BLOB", blob);
    std::string file = builder.Build();
    const std::uint64_t blobAt = builder.LumpOffset(builder.LumpCount() - 1);
    for (std::uint32_t i = 0; i < Entries; ++i) {
        file += vorn::testing::LittleEndianBytes(static_cast<std::uint32_t>(blobAt + i), 4) +
                vorn::testing::LittleEndianBytes(Size, 4) + vorn::testing::Name8("DATA");
    }
    vorn::testing::PutLittleEndian(file, 4, static_cast<std::uint32_t>(builder.LumpCount() + Entries), 4);
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    scratch.WriteFile("OWN.WAD", file);

    const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
    EXPECT_EQ(run.status, vorn::merge::EngineLoads) << run.err;
    EXPECT_LT(scratch.ReadFile("OWN.WAD").size(), file.size() + 64 * 1024);
    vorn::platform::FileSystem files;
    const auto merged = files.OpenBinary("OWN.WAD", vorn::platform::BinaryAccess::Read);
    std::size_t seen = 0;
    for (const auto& entry : vorn::wad::ReadWadDirectory(merged).entries) {
        if (entry.name != "DATA") continue;
        EXPECT_EQ(entry.offset, blobAt + seen);
        EXPECT_EQ(entry.size, Size);
        ++seen;
        if (seen < Entries) continue;
        const auto bytes = vorn::wad::ReadLump(merged, entry);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), blob.substr(Entries - 1, Size));
    }
    EXPECT_EQ(seen, Entries);
    EXPECT_EQ(Merge({"DOOM2.WAD", "OWN.WAD"}).out,
              "OWN.WAD already holds the textures of DOOM2.WAD: nothing changed.\n");
}

TEST(TextureMerge, APwadWithoutTextureLumpsIsLeftAlone) {
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    PwadBuilder pwad;
    pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls("STARTAN3"), {}, {}));
    const std::string bytes = pwad.Build();
    scratch.WriteFile("MAPS.WAD", bytes);
    const MergeRun run = Merge({"DOOM2.WAD", "MAPS.WAD"});
    EXPECT_EQ(run.status, vorn::merge::EngineLoads);
    EXPECT_EQ(run.out, "MAPS.WAD has no texture lumps, flats or sprites of its own: nothing to merge.\n");
    EXPECT_EQ(scratch.ReadFile("MAPS.WAD"), bytes);
}

// The lump names of a WAD in directory order.
std::vector<std::string> DirectoryNames(const std::string& path) {
    vorn::platform::FileSystem files;
    const auto file = files.OpenBinary(path, vorn::platform::BinaryAccess::Read);
    std::vector<std::string> names;
    for (const auto& entry : vorn::wad::ReadWadDirectory(file).entries) names.push_back(entry.name);
    return names;
}

TEST(TextureMerge, ThePwadsOwnFlatsAndSpritesJoinTheIwadsInOneRangeEachReadFromBothFiles) {
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD",
                      RangeIwad({{"NUKAGE1", "iwad nukage1"},
                                 {"NUKAGE2", "iwad nukage2"},
                                 {"FLOOR4_8", "iwad floor4_8"},
                                 {"CEIL3_5", "iwad ceil3_5"}},
                                {{"POSSA1", "iwad possa1"}, {"POSSA2A8", "iwad possa2a8"}, {"TROOA0", "iwad trooa0"}}));
    PwadBuilder pwad;
    pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls("STARTAN3"), {}, {}))
        .AddLump("FF_START", "")
        .AddLump("OWNFLAT", "own flat")
        .AddLump("NUKAGE1", "own nukage1")
        .AddLump("FF_END", "")
        .AddLump("DEHACKED", "kept as it is")
        .AddLump("SS_START", "")
        .AddLump("POSSA0", "own possa0")
        .AddLump("SS_END", "");
    scratch.WriteFile("OWN.WAD", pwad.Build());

    const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
    EXPECT_EQ(run.status, vorn::merge::EngineLoads) << run.err;
    EXPECT_EQ(run.out,
              "Merged the flats of DOOM2.WAD into OWN.WAD between F_START and F_END: 5 flats, 2 of them the PWAD's.\n"
              "Merged the sprites of DOOM2.WAD into OWN.WAD between S_START and S_END: 2 sprite lumps, 1 of them the "
              "PWAD's.\n"
              "Play it with DOOM2.WAD: the PWAD now holds its flats and sprites.\n");
    auto names = DirectoryNames("OWN.WAD");
    names.erase(names.begin(), std::ranges::find(names, "DEHACKED"));  // MAP01 and its lumps
    EXPECT_EQ(names, (std::vector<std::string>{"DEHACKED", "F_START", "NUKAGE1", "NUKAGE2", "FLOOR4_8", "CEIL3_5",
                                               "OWNFLAT", "F_END", "S_START", "TROOA0", "POSSA0", "S_END"}));
    const auto lumps = Lumps("OWN.WAD");
    EXPECT_EQ(lumps.at("NUKAGE1"), "own nukage1");
    EXPECT_EQ(lumps.at("NUKAGE2"), "iwad nukage2");
    EXPECT_EQ(lumps.at("TROOA0"), "iwad trooa0");
    EXPECT_EQ(lumps.at("DEHACKED"), "kept as it is");

    const std::string merged = scratch.ReadFile("OWN.WAD");
    const MergeRun again = Merge({"DOOM2.WAD", "OWN.WAD"});
    EXPECT_EQ(again.status, vorn::merge::EngineLoads);
    EXPECT_EQ(again.out, "OWN.WAD already holds the merge with DOOM2.WAD: nothing changed.\n");
    EXPECT_EQ(scratch.ReadFile("OWN.WAD"), merged);
}

// SARGB2C8 draws frame B and, mirrored, frame C: with frame B replaced,
// frame C keeps that rotation from a mirrored copy of its own.
TEST(TextureMerge, AFrameDrawnMirroredByALumpOfAReplacedFrameKeepsItsRotation) {
    // Width 2, height 1, no offsets, two columns.
    const std::string picture = std::string("\2\0\1\0\0\0\0\0\x10\0\0\0\x20\0\0\0", 16) + "xy";
    const struct {
        const char* what;
        std::string pair;
        int status;
        std::string said;
    } cases[] = {
        {"a picture", picture, vorn::merge::EngineLoads,
         "Note: rotations of the IWAD's sprite frames drawn by a lump shared with a frame the PWAD replaces, kept "
         "under names of their own (mirrored where the lump drew them so): SARGC8.\n"},
        {"no picture", "short", vorn::merge::EngineStops, "and its picture cannot be read to be mirrored: SARGC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("DOOM2.WAD",
                          RangeIwad({{"FLOOR4_8", "iwad floor4_8"}, {"CEIL3_5", "iwad ceil3_5"}},
                                    {{"SARGB1", "iwad sargb1"}, {"SARGB2C8", c.pair}, {"SARGC1", "iwad sargc1"}}));
        PwadBuilder pwad;
        pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls("STARTAN3"), {}, {}))
            .AddLump("S_START", "")
            .AddLump("SARGB0", "own sargb0")
            .AddLump("S_END", "");
        scratch.WriteFile("OWN.WAD", pwad.Build());
        const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
        const auto lumps = Lumps("OWN.WAD");
        EXPECT_FALSE(lumps.contains("SARGB2C8"));
        if (c.status == vorn::merge::EngineLoads) {
            EXPECT_EQ(lumps.at("SARGC8"), std::string("\2\0\1\0\0\0\0\0\x20\0\0\0\x10\0\0\0", 16) + "xy");
            EXPECT_EQ(lumps.at("SARGC1"), "iwad sargc1");
        }
    }
}

TEST(TextureMerge, WhatStillStopsTheEngineIsListedWithExitOne) {
    const struct {
        const char* what;
        std::function<bool(const std::string&)> iwadKeeps;
        PwadParts pwad;
        const char* reason;
    } cases[] = {
        {"a wall nothing defines",
         [](const std::string&) { return true; },
         {.wall = "NOSUCH"},
         "DOOM II still stops on textures nothing defines: NOSUCH (MAP01)"},
        {"an IWAD without a switch",
         [](const std::string& name) { return name != "SW1BLUE" && name != "SKY1"; },
         {},
         "SW1BLUE (switch list), SKY1 (sky)"},
        {"a patch no WAD holds",
         [](const std::string&) { return true; },
         {.patchNames = PatchNamesBytes({"OWNPAT", "LOSTPAT"})},
         "textures left out, as no WAD holds a patch of theirs: OWN1, OWN2; DOOM II still stops on textures "
         "nothing defines: OWN1 (MAP01)"},
        {"an IWAD without SKY3, which every game looks up",
         [](const std::string& name) { return name != "SKY3"; },
         {},
         "DOOM II still stops on textures nothing defines: SKY3 (sky)"},
        {"a name shown safely",
         [](const std::string&) { return true; },
         {.wall = "\x1b]0;x\a"},
         "nothing defines: ?]0;X? (MAP01)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("DOOM2.WAD", Iwad(c.iwadKeeps));
        scratch.WriteFile("OWN.WAD", Pwad(c.pwad));
        const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
        EXPECT_EQ(run.status, vorn::merge::EngineStops);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line";
        EXPECT_NE(scratch.ReadFile("OWN.WAD"), Pwad(c.pwad)) << "the merge is written all the same";
    }
}

// The engine draws a map's flat from the merged range, or without one from
// the IWAD's, by the last lump of its name: the flats the merge leaves the
// maps are judged against the IWAD merged with, not against DOOM II's list.
TEST(TextureMerge, TheMapsFlatsAreJudgedAgainstTheIwadMergedWith) {
    const auto all = [](const std::string&) { return true; };
    std::vector<std::string> withOwn = vorn::testing::IwadFlats;
    withOwn.push_back("VORNIWAD");
    const struct {
        const char* what;
        std::string iwad;
        PwadParts pwad;
        int status;
        const char* said;
    } cases[] = {
        {"a flat only this IWAD has",
         Iwad(all, withOwn),
         {.wall = "STARTAN3", .floor = "VORNIWAD"},
         vorn::merge::EngineLoads,
         ""},
        {"a flat no WAD holds",
         Iwad(),
         {.wall = "STARTAN3", .floor = "NOSUCH"},
         vorn::merge::EngineStops,
         "DOOM II still stops on flats it cannot draw: NOSUCH (MAP01)"},
        {"a lump of a flat's name that is no flat, outside any range",
         Iwad(),
         {.wall = "STARTAN3", .more = {{"FLOOR4_8", "not 4096 bytes"}}},
         vorn::merge::EngineStops,
         "flats it cannot draw: FLOOR4_8 (MAP01)"},
        {"an IWAD without a flat range",
         Iwad(all, {}),
         {.wall = "STARTAN3"},
         vorn::merge::MergeRefused,
         "DOOM2.WAD has no flats between F_START and F_END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("DOOM2.WAD", c.iwad);
        scratch.WriteFile("OWN.WAD", Pwad(c.pwad));
        const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.empty(), c.status == vorn::merge::EngineLoads) << run.err;
    }
}

// A texture of the PWAD's that the IWAD defines too, kept as the IWAD
// defines it: the engine finds it, so the merge says so and exits 0.
TEST(TextureMerge, ADefinitionKeptAsTheIwadsIsANoteNotAStop) {
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    PwadParts parts;
    parts.texture1 = TextureLumpBytes({TextureRecordBytes("AASTINKY", {0}), TextureRecordBytes("STARTAN3", {1}),
                                       TextureRecordBytes("SHARED", {2}, 72), TextureRecordBytes("OWN1", {0})});
    parts.patchNames = PatchNamesBytes({"OWNPAT", "WALL00_1", "LOSTPAT"});
    scratch.WriteFile("OWN.WAD", Pwad(parts));
    const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"});
    EXPECT_EQ(run.status, vorn::merge::EngineLoads);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Note: textures of the PWAD's own kept as the IWAD defines them, as no WAD holds a patch "
                           "of theirs: SHARED."),
              std::string::npos)
        << run.out;
    EXPECT_NE(scratch.ReadFile("OWN.WAD"), Pwad(parts));
}

// The names in the scratch folder, the lock's and any temporary's among them.
std::vector<std::string> FolderNames(const ScratchDirectory& scratch) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TextureMerge, AStoppedMergeLeavesThePwadNoTemporaryAndNoLock) {
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    scratch.WriteFile("OWN.WAD", Pwad());
    int asked = 0;
    vorn::merge::MergeResult result;
    {
        vorn::platform::FileSystem files;
        // Stopped at the second write of the new file, with the temporary begun.
        result = vorn::merge::MergeTextures(files, vorn::testing::DataDirectory(), "DOOM2.WAD", "OWN.WAD",
                                            [&] { return ++asked > 1; });
    }
    EXPECT_EQ(result.status, vorn::merge::MergeRefused);
    EXPECT_EQ(result.reason, "OWN.WAD: the merge was stopped by a signal; the PWAD is left as it was");
    EXPECT_EQ(scratch.ReadFile("OWN.WAD"), Pwad());
    EXPECT_EQ(FolderNames(scratch), (std::vector<std::string>{"DOOM2.WAD", "OWN.WAD"}));
}

TEST(TextureMerge, ASummaryThatCannotBeWrittenKeepsTheMergesStatusAndSaysSo) {
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    scratch.WriteFile("OWN.WAD", Pwad());
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(vorn::merge::RunMergeCommand({"DOOM2.WAD", "OWN.WAD"}, vorn::testing::DataDirectory(), out, err),
              vorn::merge::EngineLoads);
    EXPECT_EQ(err.str(), "vornhalder: the summary could not be written to standard output\n");
    EXPECT_NE(scratch.ReadFile("OWN.WAD"), Pwad()) << "merged";
}

TEST(TextureMerge, AFolderThatCannotBeWrittenIsNamedAsTheReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes any folder";
    ScratchDirectory scratch;
    scratch.WriteFile("DOOM2.WAD", Iwad());
    std::filesystem::create_directory(scratch.Path() / "ro");
    scratch.WriteFile("ro/OWN.WAD", Pwad());
    std::filesystem::permissions(scratch.Path() / "ro",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const MergeRun run = Merge({"DOOM2.WAD", "ro/OWN.WAD"});
    std::filesystem::permissions(scratch.Path() / "ro", std::filesystem::perms::owner_all);
    EXPECT_EQ(run.status, vorn::merge::MergeRefused);
    EXPECT_NE(run.err.find("ro/OWN.WAD: its folder cannot be written (no permission)"), std::string::npos) << run.err;
    EXPECT_EQ(scratch.ReadFile("ro/OWN.WAD"), Pwad());
}

TEST(TextureMerge, WhatTheEngineLooksUpComesFromTheDataDirectoryAsTheReportReadsIt) {
    const std::string shippedMaps = vorn::testing::ReadWholeFile(vorn::testing::SourcePath("data/doom2-maps.txt"));
    auto without = [&](const std::string& line) {
        std::string maps = shippedMaps;
        const auto at = maps.find(line + "\n");
        EXPECT_NE(at, std::string::npos) << line;
        return at == std::string::npos ? maps : maps.erase(at, line.size() + 1);
    };
    const struct {
        const char* what;
        std::string maps;  // doom2-maps.txt of the data directory; none: left out
        std::function<bool(const std::string&)> iwadKeeps;
        int status;
        const char* said;
    } cases[] = {
        {"a switch of the facts' own", shippedMaps + "switch VORNSW1 VORNSW2\n",
         [](const std::string&) { return true; }, vorn::merge::EngineStops,
         "VORNSW1 (switch list), VORNSW2 (switch list)"},
        {"an animation of the facts' own", shippedMaps + "animation STARTAN3 VORNANI\n",
         [](const std::string&) { return true; }, vorn::merge::EngineStops, "VORNANI (animation from STARTAN3)"},
        {"no sky every game needs", without("sky-always SKY3"), [](const std::string& name) { return name != "SKY3"; },
         vorn::merge::EngineLoads, ""},
        {"a sky rule of the facts' own", without("sky 1 11 SKY1") + "sky 1 11 SKY3\n",
         [](const std::string& name) { return name != "SKY1"; }, vorn::merge::EngineLoads, ""},
        {"no facts", "", [](const std::string&) { return true; }, vorn::merge::MergeRefused,
         "cannot read DATA/doom2-maps.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        std::filesystem::create_directory("DATA");
        for (const auto& entry : std::filesystem::directory_iterator(vorn::testing::DataDirectory())) {
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), "DATA" / entry.path().filename());
        }
        if (c.maps.empty()) {
            std::filesystem::remove("DATA/doom2-maps.txt");
        } else {
            scratch.WriteFile("DATA/doom2-maps.txt", c.maps);
        }
        scratch.WriteFile("DOOM2.WAD", Iwad(c.iwadKeeps));
        scratch.WriteFile("OWN.WAD", Pwad());
        const MergeRun run = Merge({"DOOM2.WAD", "OWN.WAD"}, "DATA");
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.empty(), c.status == vorn::merge::EngineLoads) << run.err;
        if (c.status == vorn::merge::MergeRefused) {
            EXPECT_EQ(scratch.ReadFile("OWN.WAD"), Pwad());
        }
    }
}

TEST(TextureMerge, BadInputIsRefusedWithTheReasonAndThePwadUntouched) {
    const std::string goodRecord = TextureRecordBytes("OWN1", {1});
    const struct {
        const char* what;
        PwadParts pwad;
        std::vector<std::string> arguments;
        const char* reason;
        std::string iwad = Iwad();
        bool readOnly = false;
        std::function<void(std::string&)> spoil = {};  // on the PWAD's bytes
    } cases[] = {
        {"TEXTURE1 count",
         {.texture1 = vorn::testing::LittleEndianBytes(1000, 4)},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: TEXTURE1 counts 1000 textures, more than its 4 bytes hold"},
        {"TEXTURE1 offset",
         {.texture1 = vorn::testing::LittleEndianBytes(1, 4) + vorn::testing::LittleEndianBytes(99, 4) + goodRecord},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: TEXTURE1 texture 1 lies at 99, outside its 40 bytes"},
        {"patch count",
         {.texture2 = TextureLumpBytes({goodRecord}).substr(0, 8 + 22 + 5)},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: TEXTURE2 texture 1 (\"OWN1\") has 1 patches, which run past the lump"},
        {"short PNAMES",
         {.patchNames = PatchNamesBytes({"OWNPAT", "WALL00_1"}).substr(0, 12)},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: PNAMES counts 2 names but holds 1"},
        {"patch index",
         {.patchNames = PatchNamesBytes({"OWNPAT"})},
         {"DOOM2.WAD", "OWN.WAD"},
         "uses patch 1 of a PNAMES of 1"},
        {"duplicate names",
         {.texture2 = TextureLumpBytes({TextureRecordBytes("own1", {0})})},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD defines texture \"OWN1\" twice"},
        {"IWAD is a PWAD", {}, {"OTHER.WAD", "OWN.WAD"}, "OTHER.WAD is a PWAD, not an IWAD"},
        {"IWAD is no WAD", {}, {"NOTES.TXT", "OWN.WAD"}, "NOTES.TXT: it is no WAD"},
        {"IWAD is missing", {}, {"NONE.WAD", "OWN.WAD"}, "NONE.WAD cannot be read: File not found"},
        {"a file name shown safely", {}, {"\x1b]0;x\a.WAD", "OWN.WAD"}, ": ?]0;x?.WAD cannot be read"},
        {"PWAD is an IWAD", {}, {"DOOM2.WAD", "DOOM2.WAD.COPY"}, "DOOM2.WAD.COPY is an IWAD, not a PWAD"},
        {"the same file twice", {}, {"OWN.WAD", "./OWN.WAD"}, "the IWAD and the PWAD are the same file"},
        {"the same file by a link", {}, {"LINK.WAD", "OWN.WAD"}, "the IWAD and the PWAD are the same file"},
        {"read-only PWAD",
         {},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD cannot be written: Path/File access error",
         Iwad(),
         true},
        {"an IWAD without MAP01",
         {},
         {"DOOM2.WAD", "OWN.WAD"},
         "DOOM2.WAD is no DOOM II IWAD: it has no MAP01",
         PwadBuilder("IWAD").AddLump("TEXTURE1", TextureLumpBytes({})).Build()},
        {"usage", {}, {"OWN.WAD"}, "usage: vornhalder --merge-textures IWAD PWAD"},
        {"PWAD directory past the end",
         {},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: its directory runs past the end of the file",
         Iwad(),
         false,
         [](std::string& b) { PutLittleEndian(b, 8, static_cast<std::uint32_t>(b.size() + 1), 4); }},
        {"PWAD directory of an entry more than the file holds",
         {},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: its directory runs past the end of the file",
         Iwad(),
         false,
         [](std::string& b) { PutLittleEndian(b, 4, LongAt(b, 4) + 1, 4); }},
        {"PWAD lump that starts past the end",
         {},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: lump ",
         Iwad(),
         false,
         [](std::string& b) { PutLittleEndian(b, b.size() - 16, static_cast<std::uint32_t>(b.size() + 1), 4); }},
        {"the PWAD's last lump runs 16 MB past the end",
         {},
         {"DOOM2.WAD", "OWN.WAD"},
         "OWN.WAD: lump ",
         Iwad(),
         false,
         [](std::string& b) { PutLittleEndian(b, b.size() - 12, LongAt(b, b.size() - 12) + (16u << 20), 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("DOOM2.WAD", c.iwad);
        scratch.WriteFile("DOOM2.WAD.COPY", c.iwad);
        scratch.WriteFile("OTHER.WAD", Pwad());
        scratch.WriteFile("NOTES.TXT", "not a WAD at all");
        std::string before = Pwad(c.pwad);
        if (c.spoil) c.spoil(before);
        scratch.WriteFile("OWN.WAD", before);
        std::filesystem::create_hard_link("OWN.WAD", "LINK.WAD");
        if (c.readOnly)
            std::filesystem::permissions("OWN.WAD", std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        const MergeRun run = Merge(c.arguments);
        EXPECT_EQ(run.status, vorn::merge::MergeRefused);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line";
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(scratch.ReadFile("OWN.WAD"), before);
        EXPECT_EQ(scratch.ReadFile("DOOM2.WAD"), c.iwad);
    }
}

TEST(TextureMerge, TheOptionTakesBothFilesAndNothingElse) {
    const auto& options = vorn::frontend::FrontEndOptions();
    auto found = [&](std::vector<std::string> arguments) {
        const auto command = vorn::frontend::ParseFrontEndCommandLine(options, arguments);
        return command.option ? std::string(command.option->word) : std::string();
    };
    EXPECT_EQ(found({"--merge-textures", "DOOM2.WAD", "OWN.WAD"}), "--merge-textures");
    EXPECT_EQ(found({"--merge-textures", "OWN.WAD"}), "");
    EXPECT_EQ(found({"--merge-textures", "A", "B", "C"}), "");
    EXPECT_EQ(found({"--report", "OWN.WAD"}), "--report");
    EXPECT_NE(vorn::frontend::FrontEndUsage(options).find("vornhalder --merge-textures IWAD PWAD\n"),
              std::string::npos);
}

using vorn::wad::TextureDefinition;
using vorn::wad::TextureSet;

TextureSet Set(const std::vector<std::string>& records, const std::vector<std::string>& patchNames) {
    TextureSet set;
    set.patchNames = vorn::wad::ReadPatchNames(ByteSpan(PatchNamesBytes(patchNames)));
    set.textures = vorn::wad::ReadTextureLump(ByteSpan(TextureLumpBytes(records)), "TEXTURE1", set.patchNames.size());
    return set;
}

std::vector<std::string> Names(const std::vector<TextureDefinition>& textures) {
    std::vector<std::string> names;
    for (const auto& texture : textures) names.push_back(texture.name);
    return names;
}

std::vector<std::string> PatchNamesOf(const TextureDefinition& texture, const TextureSet& set) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < texture.PatchCount(); ++k) names.push_back(set.patchNames[texture.PatchIndex(k)].name);
    return names;
}

TEST(TextureSetMerge, KeepsTheIwadsOrderThePwadsDefinitionsAndRenumbersTheirPatches) {
    const TextureSet iwad = Set({TextureRecordBytes("AASHITTY", {0}), TextureRecordBytes("SW1BLUE", {1}),
                                 TextureRecordBytes("SHARED", {0, 1}), TextureRecordBytes("SKY1", {2})},
                                {"P0", "P1", "RSKY1"});
    // The PWAD's PNAMES is in another order, with one patch of its own; its
    // texture 0 is another than the IWAD's, even once renumbered.
    const TextureSet pwad = Set({TextureRecordBytes("AASHITTY", {2}), TextureRecordBytes("OWN1", {2, 0}),
                                 TextureRecordBytes("SHARED", {1, 2, 0}, 72), TextureRecordBytes("OWN2", {0})},
                                {"P1", "P0", "OWNPATCH"});
    const auto merge = vorn::merge::MergeTextureSets(iwad, pwad, [](const std::string&) { return true; });
    const TextureSet& merged = merge.merged;
    EXPECT_TRUE(merge.leftOut.empty());
    EXPECT_EQ(Names(merged.textures),
              (std::vector<std::string>{"AASHITTY", "SW1BLUE", "SHARED", "SKY1", "OWN1", "OWN2"}));
    std::vector<std::string> patchNames;
    for (const auto& name : merged.patchNames) patchNames.push_back(name.name);
    EXPECT_EQ(patchNames, (std::vector<std::string>{"P0", "P1", "RSKY1", "OWNPATCH"}));

    EXPECT_EQ(merged.textures[0].bytes, iwad.textures[0].bytes) << "texture 0 stays the IWAD's";
    EXPECT_EQ(merged.textures[1].bytes, iwad.textures[1].bytes);
    // SHARED is the PWAD's: its height and its patches, by name, and every
    // byte but the indexes as the PWAD stored them.
    const TextureDefinition& shared = merged.textures[2];
    EXPECT_EQ(PatchNamesOf(shared, merged), (std::vector<std::string>{"P0", "OWNPATCH", "P1"}));
    EXPECT_EQ(PatchNamesOf(merged.textures[4], merged), (std::vector<std::string>{"OWNPATCH", "P1"}));
    TextureDefinition restored = shared;
    for (std::size_t k = 0; k < restored.PatchCount(); ++k) restored.SetPatchIndex(k, pwad.textures[2].PatchIndex(k));
    EXPECT_EQ(restored.bytes, pwad.textures[2].bytes);

    // A second merge over the first changes nothing.
    const auto again = vorn::merge::MergeTextureSets(iwad, merged, [](const std::string&) { return true; });
    EXPECT_EQ(vorn::wad::WriteTextureLump(again.merged.textures), vorn::wad::WriteTextureLump(merged.textures));
    EXPECT_EQ(vorn::wad::WritePatchNames(again.merged.patchNames), vorn::wad::WritePatchNames(merged.patchNames));
}

TEST(TextureSetMerge, LeavesOutDefinitionsWhosePatchNoWadHolds) {
    const TextureSet iwad = Set({TextureRecordBytes("AASHITTY", {0}), TextureRecordBytes("SHARED", {0})}, {"P0"});
    const TextureSet pwad =
        Set({TextureRecordBytes("SHARED", {1}), TextureRecordBytes("OWN1", {1}), TextureRecordBytes("OWN2", {0})},
            {"P0", "GONE"});
    const auto merge =
        vorn::merge::MergeTextureSets(iwad, pwad, [](const std::string& patch) { return patch != "GONE"; });
    EXPECT_EQ(Names(merge.merged.textures), (std::vector<std::string>{"AASHITTY", "SHARED", "OWN2"}));
    EXPECT_EQ(merge.merged.textures[1].bytes, iwad.textures[1].bytes) << "the IWAD's SHARED stands in";
    ASSERT_EQ(merge.leftOut.size(), 2u);
    EXPECT_EQ(merge.leftOut[0].name, "SHARED");
    EXPECT_TRUE(merge.leftOut[0].iwadStandsIn);
    EXPECT_EQ(merge.leftOut[1].name, "OWN1");
    EXPECT_FALSE(merge.leftOut[1].iwadStandsIn);
}

}  // namespace
