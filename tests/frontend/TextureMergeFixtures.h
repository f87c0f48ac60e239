// The IWAD and the PWAD of the texture-merge tests, built small.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "support/TextureLumpBuilder.h"
#include "support/ToolHarness.h"
#include "wad/WadDirectory.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::testing {

inline std::vector<SidedefSpec> Walls(const std::string& name) {
    return std::vector<SidedefSpec>(vorn::testing::TwoRoomSidedefCount, SidedefSpec{"-", "-", name});
}

// The shipped data directory, whose facts the merge checks against.
inline std::string DataDirectory() { return SourcePath("data").string(); }

// A DOOM II IWAD in little: MAP01, every texture the engine looks up at
// start-up (the switch list of the shipped facts, the skies), besides
// STARTAN3 and SHARED, all of one patch, and a flat range of `flats` (none:
// no range), by default the flats of the maps' sectors and F_SKY1.
inline const std::vector<std::string> IwadFlats = {"FLOOR4_8", "CEIL3_5", "F_SKY1"};
inline std::string Iwad(
    const std::function<bool(const std::string&)>& keep = [](const std::string&) { return true; },
    const std::vector<std::string>& flats = IwadFlats) {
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
    if (!flats.empty()) {
        iwad.AddLump("F_START", "");
        for (const std::string& flat : flats) iwad.AddLump(flat, std::string(4096, static_cast<char>(flat[0])));
        iwad.AddLump("F_END", "");
    }
    return iwad.Build();
}

struct PwadParts {
    std::string wall = "OWN1";
    std::string floor = "FLOOR4_8";                              // the west room's
    std::vector<std::pair<std::string, std::string>> more = {};  // lumps behind the others
    std::string texture1 =
        TextureLumpBytes({TextureRecordBytes("AASTINKY", {0}), TextureRecordBytes("STARTAN3", {0}),
                          TextureRecordBytes("SHARED", {1, 0}, 72), TextureRecordBytes("OWN1", {1})});
    std::string texture2 = TextureLumpBytes({TextureRecordBytes("OWN2", {0, 1})});
    std::string patchNames = PatchNamesBytes({"OWNPAT", "WALL00_1"});
};

inline std::string Pwad(const PwadParts& parts = {}) {
    PwadBuilder pwad;
    pwad.AddMap("MAP01", vorn::testing::TwoRoomMap({{}}, Walls(parts.wall), {.floorFlat = parts.floor}, {}))
        .AddLump("TEXTURE1", parts.texture1)
        .AddLump("TEXTURE2", parts.texture2)
        .AddLump("PNAMES", parts.patchNames)
        .AddLump("OWNPAT", "own patch")
        .AddLump("DEHACKED", "kept as it is");
    for (const auto& [name, data] : parts.more) pwad.AddLump(name, data);
    return pwad.Build();
}

}  // namespace vorn::testing
