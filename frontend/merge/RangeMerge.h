// The flats and sprites of an IWAD and of a PWAD merged into one
// F_START..F_END range and one S_START..S_END range, as a vanilla engine
// reads them with a plain -file: it numbers flats and sprites only between
// the last F_START and F_END, and the last S_START and S_END, so a PWAD's own
// range, of either marker style, would otherwise hide the IWAD's or be
// passed over. Only the directories are read; the lumps stay in their files.
#pragma once

#include "frontend/doom2/SpriteNames.h"
#include "wad/WadDirectory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn::merge {

// One lump of a merged range: an entry of the PWAD's directory or of the IWAD's.
struct RangeLump {
    bool fromIwad = false;
    std::size_t entry = 0;
    // Not empty: an IWAD's lump that draws two frames, one of them replaced,
    // goes under the name of the one frame and rotation it still draws
    // ("BSPID1" of "BSPIA1D1"); `mirrored` when that is its second, drawn
    // mirrored, whose picture the merge writes with its columns reversed.
    std::string name{};
    bool mirrored = false;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes{};  // the mirrored picture, once read
};

struct RangeMerge {
    std::vector<RangeLump> flats, sprites;  // empty: the PWAD ships none of its own
    std::vector<bool> moved;                // per PWAD entry: it goes into a merged range or, a marker, away
    // Frames of the IWAD's (sprite and frame letter) that lose a rotation: a
    // lump that draws one of them mirrored as another frame the PWAD ships
    // goes with that frame, and its picture cannot be read to be mirrored.
    std::vector<std::string> framesLeftShort;
    bool Any() const { return !flats.empty() || !sprites.empty(); }
};

// The flats: the IWAD's in its order, a PWAD flat of the same name in its
// place (so that an animation's frames stay in order), the PWAD's new ones
// behind them in the PWAD's order. The sprites: the IWAD's, less each lump
// that draws a frame the PWAD ships (a frame is replaced whole, with all its
// rotations, since the engine stops on a frame with a rotation 0 lump and
// rotations beside it), then the PWAD's; an IWAD lump that draws a replaced
// frame and one that is not stays for the other alone (RangeLump::name). The
// PWAD's own lumps are those between F_START or FF_START and F_END or FF_END,
// and S_START or SS_START and S_END or SS_END, and each lump of a flat's name
// of the IWAD's outside them that is a flat (4096 bytes, 64 by 64), which
// the engine would find past its table; the markers, and empty sub-markers
// inside, go.
RangeMerge MergeRanges(const wad::WadDirectory& iwad, const wad::WadDirectory& pwad);

// A picture (a patch: width, height, offsets, then a column offset for each
// column) with its columns in reverse order, as the engine draws a frame
// mirrored: the offsets stay, since the engine places the mirrored picture
// where it places the picture. Nullopt for a picture too short for its columns.
std::optional<std::vector<std::uint8_t>> MirroredPicture(std::span<const std::uint8_t> picture);

// True when `merge` would give the PWAD what its directory holds already:
// every lump of both ranges its own, in its order, in single ranges.
bool HoldsRanges(const wad::WadDirectory& pwad, const RangeMerge& merge);

}  // namespace vorn::merge
