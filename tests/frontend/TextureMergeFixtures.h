// The IWAD and the PWAD of the texture-merge tests, built small.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "support/TextureLumpBuilder.h"
#include "support/ToolHarness.h"
#include "wad/WadDirectory.h"

#include <functional>
#include <string>
#include <vector>

namespace vorn::testing {

inline std::vector<SidedefSpec> Walls(const std::string& name) {
    return std::vector<SidedefSpec>(vorn::testing::TwoRoomSidedefCount, SidedefSpec{"-", "-", name});
}

// The shipped data directory, whose facts the merge checks against.
inline std::string DataDirectory() { return SourcePath("data").string(); }

// A DOOM II IWAD in little: MAP01, and every texture the engine looks up at
// start-up (the switch list of the shipped facts, the skies), besides
// STARTAN3 and SHARED, all of one patch.
inline std::string Iwad(const std::function<bool(const std::string&)>& keep = [](const std::string&) { return true; }) {
    std::vector<std::string> records = {TextureRecordBytes("AASHITTY", {0})};
    vorn::platform::FileSystem files;
    for (const auto& [on, off] : vorn::doom2::ReadDoomTwoFacts(files, DataDirectory()).switches) {
        records.push_back(TextureRecordBytes(on, {0}));
        records.push_back(TextureRecordBytes(off, {0}));
    }
    for (const char* name : {"SKY1", "SKY2", "SKY3", "STARTAN3", "SHARED"})
        records.push_back(TextureRecordBytes(name, {1}));
    std::erase_if(records, [&](const std::string& record) { return !keep(vorn::wad::LookupName(ByteSpan(record))); });
    PwadBuilder iwad("IWAD");
    iwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls("STARTAN3"), {}, {}))
        .AddLump("PNAMES", PatchNamesBytes({"WALL00_1", "RSKY1"}))
        .AddLump("TEXTURE1", TextureLumpBytes(records))
        .AddLump("WALL00_1", "patch")
        .AddLump("RSKY1", "sky");
    return iwad.Build();
}

struct PwadParts {
    std::string wall = "OWN1";
    std::string texture1 =
        TextureLumpBytes({TextureRecordBytes("AASTINKY", {0}), TextureRecordBytes("STARTAN3", {0}),
                          TextureRecordBytes("SHARED", {1, 0}, 72), TextureRecordBytes("OWN1", {1})});
    std::string texture2 = TextureLumpBytes({TextureRecordBytes("OWN2", {0, 1})});
    std::string patchNames = PatchNamesBytes({"OWNPAT", "WALL00_1"});
};

inline std::string Pwad(const PwadParts& parts = {}) {
    PwadBuilder pwad;
    pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls(parts.wall), {}, {}))
        .AddLump("TEXTURE1", parts.texture1)
        .AddLump("TEXTURE2", parts.texture2)
        .AddLump("PNAMES", parts.patchNames)
        .AddLump("OWNPAT", "own patch")
        .AddLump("DEHACKED", "kept as it is");
    return pwad.Build();
}

}  // namespace vorn::testing
