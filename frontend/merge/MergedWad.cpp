#include "frontend/merge/MergedWad.h"

#include "wad/KeyTable.h"
#include "wad/TextureLumps.h"
#include "wad/WadWriter.h"

#include <algorithm>

namespace vorn::merge {

using wad::WadDirectory;
using wad::WadEntry;

std::optional<std::vector<std::uint8_t>> NamedLump(const platform::BinaryFile& file, const WadDirectory& directory,
                                                   std::string_view name) {
    const auto at = wad::LastEntryNamed(directory, name);
    if (!at) return std::nullopt;
    return wad::ReadLump(file, directory.entries[*at]);
}

namespace {

// A WAD's offsets and sizes are 32-bit.
constexpr std::uint64_t MaxWadSize = 0xFFFFFFFF;

// The bytes the lumps of `directory` take in a file that holds each once:
// more than the file only where lumps overlap without sharing one place.
std::uint64_t CompactedSize(const WadDirectory& directory) {
    wad::KeyTable<char> placed(directory.entries.size());
    std::uint64_t size = 0;
    for (const WadEntry& entry : directory.entries) {
        if (placed.Emplace(wad::PlaceKey(entry.offset, entry.size), 0)) size += entry.size;
    }
    return size;
}

// Where the texture lumps the engine finds stand, and the first of any.
struct TextureLumpPlaces {
    std::optional<std::size_t> texture1;
    std::optional<std::size_t> patchNames;
    std::optional<std::size_t> first;
};

TextureLumpPlaces FindTextureLumps(const WadDirectory& directory) {
    TextureLumpPlaces at{wad::LastEntryNamed(directory, Texture1), wad::LastEntryNamed(directory, PatchNames), {}};
    for (std::size_t i = 0; i < directory.entries.size() && !at.first; ++i) {
        const std::string& name = directory.entries[i].name;
        if (name == Texture1 || name == Texture2 || name == PatchNames) at.first = i;
    }
    return at;
}

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The pieces of the new file, as laid out: a run of the old file that
// continues the one before it joins it, so that a PWAD's kept lumps are read
// in a few large blocks.
class PieceList {
public:
    void Old(std::uint64_t offset, std::uint64_t size, bool fromIwad = false) {
        if (size == 0) return;
        if (!pieces_.empty() && !pieces_.back().bytes && pieces_.back().fromIwad == fromIwad &&
            pieces_.back().offset + pieces_.back().size == offset) {
            pieces_.back().size += size;
        } else {
            pieces_.push_back({.offset = offset, .size = size, .fromIwad = fromIwad, .bytes = nullptr});
        }
    }
    void Own(SharedBytes bytes) {
        if (!bytes->empty()) pieces_.push_back({.offset = 0, .size = bytes->size(), .bytes = std::move(bytes)});
    }
    std::vector<WadPiece> Taken() && { return std::move(pieces_); }

private:
    std::vector<WadPiece> pieces_;
};

// A lump kept byte for byte: where it stands, or, compacting, behind the
// lumps before it, with lumps that shared one place still sharing it.
class LumpKeeper {
public:
    LumpKeeper(bool compact, std::size_t lumps) : compact_(compact), placed_(compact ? lumps : 0) {}

    void Keep(wad::WadLayout& layout, PieceList& pieces, const WadEntry& old) {
        if (!compact_ || old.size == 0) {
            layout.Entry(compact_ ? layout.Size() : old.offset, old.size, old.storedName);
            return;
        }
        const std::uint64_t key = wad::PlaceKey(old.offset, old.size);
        if (const std::uint64_t* found = placed_.Find(key)) {
            layout.Entry(*found, old.size, old.storedName);
            return;
        }
        placed_.Emplace(key, layout.Place(old.storedName, old.size));
        pieces.Old(old.offset, old.size);
    }

private:
    bool compact_;
    wad::KeyTable<std::uint64_t> placed_;  // old place to new offset
};

struct SharedTextures {
    SharedBytes texture1, patchNames;
    bool emptyTexture2 = false;
};

RebuiltLayout Rebuilt(const WadDirectory& directory, std::uint64_t fileSize, const SharedTextures* textures,
                      const WadDirectory& iwad, const RangeMerge& ranges, bool compact) {
    const TextureLumpPlaces at = textures ? FindTextureLumps(directory) : TextureLumpPlaces{};
    wad::WadLayout layout(compact ? wad::WadHeader::Size : fileSize);
    PieceList pieces;
    // Not compacting, the old bytes stand as they are behind the new header.
    if (!compact) pieces.Old(wad::WadHeader::Size, fileSize - wad::WadHeader::Size);
    LumpKeeper keeper(compact, directory.entries.size());
    auto own = [&](std::string_view name, const SharedBytes& bytes) {
        layout.Place(wad::PaddedName(name), bytes->size());
        pieces.Own(bytes);
    };
    // TEXTURE1 first, as the engine reads it; an empty TEXTURE2 where the
    // IWAD has one, so that the IWAD's does not come back behind the merge.
    auto appendOurs = [&] {
        own(Texture1, textures->texture1);
        if (textures->emptyTexture2) {
            own(Texture2, std::make_shared<const std::vector<std::uint8_t>>(wad::WriteTextureLump({})));
        }
        if (!at.patchNames) own(PatchNames, textures->patchNames);
    };
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const WadEntry& old = directory.entries[i];
        if (ranges.Any() && ranges.moved[i]) continue;
        if (textures && !at.texture1 && i == at.first) appendOurs();
        if (textures && old.name == Texture2) continue;
        if (at.texture1 && i == *at.texture1) {
            appendOurs();
        } else if (at.patchNames && i == *at.patchNames) {
            layout.Place(old.storedName, textures->patchNames->size());
            pieces.Own(textures->patchNames);
        } else {
            keeper.Keep(layout, pieces, old);
        }
    }
    // The merged ranges behind everything else, so that their markers are
    // the last of their names, the ones the engine finds.
    auto range = [&](std::string_view start, std::string_view end, const std::vector<RangeLump>& lumps) {
        if (lumps.empty()) return;
        layout.Entry(layout.Size(), 0, wad::PaddedName(start));
        for (const RangeLump& lump : lumps) {
            if (!lump.fromIwad) {
                keeper.Keep(layout, pieces, directory.entries[lump.entry]);
                continue;
            }
            const WadEntry& theirs = iwad.entries[lump.entry];
            const auto name = lump.name.empty() ? theirs.storedName : wad::PaddedName(lump.name);
            if (lump.bytes) {
                layout.Place(name, lump.bytes->size());
                pieces.Own(lump.bytes);
            } else {
                layout.Place(name, theirs.size);
                pieces.Old(theirs.offset, theirs.size, true);
            }
        }
        layout.Entry(layout.Size(), 0, wad::PaddedName(end));
    };
    range("F_START", "F_END", ranges.flats);
    range("S_START", "S_END", ranges.sprites);
    RebuiltLayout rebuilt;
    rebuilt.pieces.push_back(
        {.offset = 0,
         .size = wad::WadHeader::Size,
         .bytes = std::make_shared<const std::vector<std::uint8_t>>(layout.Header(directory.identification))});
    for (WadPiece& piece : std::move(pieces).Taken()) rebuilt.pieces.push_back(std::move(piece));
    auto entries = std::make_shared<const std::vector<std::uint8_t>>(layout.Directory());
    rebuilt.size = layout.Size() + entries->size();
    rebuilt.pieces.push_back({.offset = 0, .size = entries->size(), .bytes = std::move(entries)});
    return rebuilt;
}

}  // namespace

bool HoldsMerge(const platform::BinaryFile& file, const WadDirectory& directory,
                const std::vector<std::uint8_t>& texture1, const std::vector<std::uint8_t>& patchNames,
                bool emptyTexture2) {
    auto equal = [&](std::string_view name, const std::vector<std::uint8_t>& bytes) {
        const auto at = wad::LastEntryNamed(directory, name);
        // Only a lump of the same size is read.
        return at && directory.entries[*at].size == bytes.size() &&
               wad::ReadLump(file, directory.entries[*at]) == bytes;
    };
    const auto texture2s =
        std::ranges::count_if(directory.entries, [](const WadEntry& e) { return e.name == Texture2; });
    return equal(Texture1, texture1) && equal(PatchNames, patchNames) &&
           (emptyTexture2 ? texture2s == 1 && equal(Texture2, wad::WriteTextureLump({})) : texture2s == 0);
}

std::optional<RebuiltLayout> RebuiltWad(const WadDirectory& directory, std::uint64_t fileSize,
                                        const MergedTextureLumps* textures, const WadDirectory& iwad,
                                        const RangeMerge& ranges) {
    const bool compact = CompactedSize(directory) <= fileSize;
    std::uint64_t added = (directory.entries.size() + 6) * wad::DirectoryEntry::Size;
    if (textures) added += textures->texture1.size() + textures->patchNames.size() + wad::WriteTextureLump({}).size();
    for (const auto* lumps : {&ranges.flats, &ranges.sprites}) {
        for (const RangeLump& lump : *lumps) {
            added += (lump.bytes      ? lump.bytes->size()
                      : lump.fromIwad ? iwad.entries[lump.entry].size
                                      : 0) +
                     wad::DirectoryEntry::Size;
        }
    }
    if (fileSize + added > MaxWadSize) return std::nullopt;
    std::optional<SharedTextures> shared;
    if (textures) {
        shared = SharedTextures{std::make_shared<const std::vector<std::uint8_t>>(textures->texture1),
                                std::make_shared<const std::vector<std::uint8_t>>(textures->patchNames),
                                textures->emptyTexture2};
    }
    return Rebuilt(directory, fileSize, shared ? &*shared : nullptr, iwad, ranges, compact);
}

void WriteRebuilt(const RebuiltLayout& layout, const platform::BinaryFile& file, const platform::BinaryFile& iwad,
                  const std::function<void(Bytes)>& put,
                  const std::function<void(const platform::BinaryFile&, std::uint64_t, std::uint64_t)>& copy) {
    for (const WadPiece& piece : layout.pieces) {
        if (piece.bytes) {
            put(*piece.bytes);
            continue;
        }
        for (std::uint64_t done = 0; done < piece.size;) {
            const std::uint64_t part = std::min(CopyRunBytes, piece.size - done);
            copy(piece.fromIwad ? iwad : file, piece.offset + done, part);
            done += part;
        }
    }
}

}  // namespace vorn::merge
