// The PWAD a merge writes: its texture lumps replaced, its flats and sprites
// in one range each with the IWAD's, every other lump kept byte for byte, and
// the test whether a PWAD holds a merge already. Only the rebuilt lumps are
// held in memory; the kept ones, and the IWAD's flats and sprites, are read
// from their files as the new file is written.
#pragma once

#include "frontend/merge/RangeMerge.h"
#include "platform/DosFile.h"
#include "wad/WadDirectory.h"

#include <cstdint>
#include <functional>
#include <memory>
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

// The last lump named `name`, the one the engine finds, read whole.
std::optional<std::vector<std::uint8_t>> NamedLump(const platform::BinaryFile& file, const wad::WadDirectory& directory,
                                                   std::string_view name);

// True when the PWAD's texture lumps, as the engine finds them, are those of
// the merge already: `texture1` and `patchNames`, and no TEXTURE2 or, with
// `emptyTexture2`, an empty one.
bool HoldsMerge(const platform::BinaryFile& file, const wad::WadDirectory& directory,
                const std::vector<std::uint8_t>& texture1, const std::vector<std::uint8_t>& patchNames,
                bool emptyTexture2);

// One run of the new file: bytes of the merge's own, or a run of the old
// file's, read as it is written.
struct WadPiece {
    std::uint64_t offset = 0, size = 0;  // in the old file, or the IWAD
    bool fromIwad = false;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // the merge's own; none: the old file's
};

struct RebuiltLayout {
    std::vector<WadPiece> pieces;  // in file order
    std::uint64_t size = 0;
};

// The texture lumps of a merge.
struct MergedTextureLumps {
    std::vector<std::uint8_t> texture1, patchNames;
    bool emptyTexture2 = false;
};

// The PWAD with, given `textures`, their `texture1` in place of its TEXTURE1
// and `patchNames` in place of its PNAMES (each where the first texture lump
// stood when it has none), its TEXTURE2 folded away (an empty one with
// `emptyTexture2`); the lumps `ranges` moves left out where they stood and
// its flat and sprite ranges behind the other lumps, each lump of them from
// the PWAD or the `iwad`; the directory at the end and every other lump kept
// byte for byte in directory order. The lumps are laid one after another
// (lumps sharing one place still share it); a file whose lumps overlap keeps
// its bytes as they stand and gets the new lumps behind them, since laid one
// by one they could grow without bound. Nullopt when the result would pass
// the 4 GB that a WAD's offsets reach.
std::optional<RebuiltLayout> RebuiltWad(const wad::WadDirectory& directory, std::uint64_t fileSize,
                                        const MergedTextureLumps* textures, const wad::WadDirectory& iwad,
                                        const RangeMerge& ranges);

// Hands `layout` in order to `put` (the merge's own bytes) and to `copy`
// (the runs of the old `file` or of the `iwad`, each at most CopyRunBytes).
inline constexpr std::uint64_t CopyRunBytes = std::uint64_t{8} << 20;
void WriteRebuilt(
    const RebuiltLayout& layout, const platform::BinaryFile& file, const platform::BinaryFile& iwad,
    const std::function<void(Bytes)>& put,
    const std::function<void(const platform::BinaryFile&, std::uint64_t offset, std::uint64_t size)>& copy);

}  // namespace vorn::merge
