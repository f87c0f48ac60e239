// The PWAD a merge writes: its texture lumps replaced, every other lump kept
// byte for byte, and the test whether a PWAD holds a merge already.
#pragma once

#include "wad/WadDirectory.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::merge {

inline constexpr std::string_view Texture1 = "TEXTURE1";
inline constexpr std::string_view Texture2 = "TEXTURE2";
inline constexpr std::string_view PatchNames = "PNAMES";
inline constexpr std::string_view TextureLumpNames[] = {Texture1, Texture2, PatchNames};

using Bytes = std::span<const std::uint8_t>;

// The bytes of a lump of `file`, whose bounds the directory's reading checked.
Bytes LumpBytes(Bytes file, const wad::WadEntry& entry);
// The last lump named `name`, the one the engine finds.
std::optional<Bytes> NamedLump(Bytes file, const wad::WadDirectory& directory, std::string_view name);

// True when the PWAD's texture lumps, as the engine finds them, are those of
// the merge already: `texture1` and `patchNames`, and no TEXTURE2 or, with
// `emptyTexture2`, an empty one.
bool HoldsMerge(Bytes file, const wad::WadDirectory& directory, const std::vector<std::uint8_t>& texture1,
                const std::vector<std::uint8_t>& patchNames, bool emptyTexture2);

// The PWAD `file` with `texture1` in place of its TEXTURE1 and `patchNames` in
// place of its PNAMES (each where the first texture lump stood when it has
// none), its TEXTURE2 folded away (an empty one with `emptyTexture2`), the
// directory at the end and every other lump kept byte for byte in directory
// order. The lumps are written one after another (lumps sharing one place
// still share it); a file whose lumps overlap keeps its bytes as they stand
// and gets the new lumps behind them, since written one by one they could
// grow without bound. Nullopt when the result would pass the 4 GB that a
// WAD's offsets reach.
std::optional<std::string> RebuiltWad(Bytes file, const wad::WadDirectory& directory,
                                      const std::vector<std::uint8_t>& texture1,
                                      const std::vector<std::uint8_t>& patchNames, bool emptyTexture2);

}  // namespace vorn::merge
