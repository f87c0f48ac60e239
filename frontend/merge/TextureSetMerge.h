// The merge's policy: which texture definitions of an IWAD and a PWAD the
// merged lumps hold, in what order, and with which patch names.
#pragma once

#include "wad/TextureLumps.h"

#include <functional>
#include <string>
#include <vector>

namespace vorn::merge {

// A definition left out because a patch of its is in neither WAD.
struct LeftOutTexture {
    std::string name;
    bool iwadStandsIn = false;  // the IWAD's own definition of the name is kept instead
};

struct TextureMerge {
    wad::TextureSet merged;
    std::vector<LeftOutTexture> leftOut;  // in the order met
};

// The IWAD's textures in the IWAD's order, each with the PWAD's definition
// where the PWAD defines the name (texture 0, which the engine never draws,
// stays the IWAD's), then the PWAD's own textures that the IWAD lacks, in the
// PWAD's order. Patch names are the IWAD's, then the PWAD's that the IWAD
// lacks; the PWAD's definitions are renumbered to them and are otherwise kept
// byte for byte. `patchHeld(name)` says whether a lump of either WAD has that
// name. Raises wad::TextureLumpError when the patch names no longer fit the
// engine's signed 16-bit index.
TextureMerge MergeTextureSets(const wad::TextureSet& iwad, const wad::TextureSet& pwad,
                              const std::function<bool(const std::string& patchName)>& patchHeld);

}  // namespace vorn::merge
