// A DOOM II IWAD in little, for tests that judge or merge against one.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "platform/FileSystem.h"
#include "support/TextureLumpBuilder.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::testing {

struct SmallIwadTexture {
    std::string name;
    std::uint16_t height = 128;
};

// MAP01 with a player start; texture 0 (AASHITTY, `textureZeroHeight` tall),
// the switches, SKY1 to SKY3 and STARTAN3, which the engine looks up at
// start-up; the `more` textures; one patch; and the map's two flats between
// F_START and F_END.
inline std::string SmallDoomTwoIwad(const std::vector<SmallIwadTexture>& more = {},
                                    std::uint16_t textureZeroHeight = 128) {
    vorn::platform::FileSystem files;
    std::vector<std::string> records = {TextureRecordBytes("AASHITTY", {0}, textureZeroHeight)};
    for (const auto& [on, off] : vorn::doom2::ReadDoomTwoFacts(files, SourcePath("data").string()).switches) {
        records.push_back(TextureRecordBytes(on, {0}));
        records.push_back(TextureRecordBytes(off, {0}));
    }
    for (const char* name : {"SKY1", "SKY2", "SKY3", "STARTAN3"}) records.push_back(TextureRecordBytes(name, {0}));
    for (const SmallIwadTexture& texture : more)
        records.push_back(TextureRecordBytes(texture.name, {0}, texture.height));
    PwadBuilder iwad("IWAD");
    iwad.AddMap("MAP01", TwoRoomMap({{.x = 64, .y = 64, .type = 1}}, {}, {}, {}))
        .AddLump("PNAMES", PatchNamesBytes({"WALL00_1"}))
        .AddLump("TEXTURE1", TextureLumpBytes(records))
        .AddLump("WALL00_1", "patch")
        .AddLump("F_START", "")
        .AddLump("FLOOR4_8", std::string(4096, '\1'))
        .AddLump("CEIL3_5", std::string(4096, '\2'))
        .AddLump("F_END", "");
    return iwad.Build();
}

}  // namespace vorn::testing
