// The facts of the IWAD the player owns: its own textures, patches, flats,
// sprites and maps in place of DOOM II's shipped lists, so that a PWAD made
// for freedoom2.wad, say, is judged against what that engine will find.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "platform/FileSystem.h"
#include "wad/WadDirectory.h"

#include <string>

namespace vorn::doom2 {

// Puts the lumps of the DOOM II IWAD at `iwadPath` in place of the shipped
// lists of `facts`: TEXTURE1's and TEXTURE2's textures in number order,
// every lump name as a patch (the engine finds a patch by any lump's name),
// the flats from the last F_START to the last F_END, the sprite frames of
// the lumps from the last S_START to the last S_END, and its map markers. The engine's rules
// (switches, skies, things) stay as shipped. Raises FactsError, in words for
// the player, for a file that cannot be read, a PWAD, a DOOM IWAD, and an
// IWAD without the texture lumps or the flat range a DOOM II engine needs.
void TakeIwadLumps(platform::FileSystem& files, const std::string& iwadPath, DoomTwoFacts& facts);
// The same checks, of an IWAD its caller has open and whose directory it has
// read, and of the lumps only the flats, for the merge, which judges nothing else of the IWAD by `facts`; its other lists stay as they
// were. The textures, patches, sprites and maps a report reads are not built.
void TakeIwadFlats(const platform::BinaryFile& file, const wad::WadDirectory& directory, const std::string& iwadPath,
                   DoomTwoFacts& facts);

// The shipped facts from `dataDirectory`, with the IWAD's lumps when
// `iwadPath` is not empty.
DoomTwoFacts ReadFactsAgainst(platform::FileSystem& files, const std::string& dataDirectory,
                              const std::string& iwadPath);

}  // namespace vorn::doom2
