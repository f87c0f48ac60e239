#include "frontend/merge/MergedWad.h"

#include "wad/TextureLumps.h"
#include "wad/WadWriter.h"

#include <algorithm>
#include <map>
#include <set>

namespace vorn::merge {

using wad::WadDirectory;
using wad::WadEntry;

Bytes LumpBytes(Bytes file, const WadEntry& entry) {
    return file.subspan(static_cast<std::size_t>(entry.offset), static_cast<std::size_t>(entry.size));
}

std::optional<Bytes> NamedLump(Bytes file, const WadDirectory& directory, std::string_view name) {
    const auto at = wad::LastEntryNamed(directory, name);
    if (!at) return std::nullopt;
    return LumpBytes(file, directory.entries[*at]);
}

namespace {

// A WAD's offsets and sizes are 32-bit.
constexpr std::uint64_t MaxWadSize = 0xFFFFFFFF;

// The bytes the lumps of `directory` take in a file that holds each once:
// more than the file only where lumps overlap without sharing one place.
std::uint64_t CompactedSize(const WadDirectory& directory) {
    std::set<std::pair<std::uint64_t, std::uint64_t>> placed;
    std::uint64_t size = 0;
    for (const WadEntry& entry : directory.entries) {
        if (placed.insert({entry.offset, entry.size}).second) size += entry.size;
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

// A lump kept byte for byte: where it stands, or, compacting, behind the
// lumps before it, with lumps that shared one place still sharing it.
class LumpKeeper {
public:
    LumpKeeper(Bytes file, bool compact) : file_(file), compact_(compact) {}

    void Keep(wad::WadWriter& writer, const WadEntry& old) {
        if (!compact_ || old.size == 0) {
            writer.Entry(compact_ ? writer.Size() : old.offset, old.size, old.storedName);
            return;
        }
        const auto key = std::make_pair(old.offset, old.size);
        if (const auto found = placed_.find(key); found != placed_.end()) {
            writer.Entry(found->second, old.size, old.storedName);
            return;
        }
        placed_.emplace(key, writer.Size());
        writer.Append(old.storedName, LumpBytes(file_, old));
    }

private:
    Bytes file_;
    bool compact_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> placed_;  // old place to new offset
};

std::string Rebuilt(Bytes file, const WadDirectory& directory, const std::vector<std::uint8_t>& texture1,
                    const std::vector<std::uint8_t>& patchNames, bool emptyTexture2, bool compact) {
    const TextureLumpPlaces at = FindTextureLumps(directory);
    wad::WadWriter writer(compact ? std::string(wad::WadHeader::Size, '\0')
                                  : std::string(reinterpret_cast<const char*>(file.data()), file.size()));
    LumpKeeper keeper(file, compact);
    // TEXTURE1 first, as the engine reads it; an empty TEXTURE2 where the
    // IWAD has one, so that the IWAD's does not come back behind the merge.
    auto appendOurs = [&] {
        writer.Append(wad::PaddedName(Texture1), texture1);
        if (emptyTexture2) writer.Append(wad::PaddedName(Texture2), wad::WriteTextureLump({}));
        if (!at.patchNames) writer.Append(wad::PaddedName(PatchNames), patchNames);
    };
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const WadEntry& old = directory.entries[i];
        if (!at.texture1 && i == at.first) appendOurs();
        if (old.name == Texture2) continue;
        if (at.texture1 && i == *at.texture1) {
            appendOurs();
        } else if (at.patchNames && i == *at.patchNames) {
            writer.Append(old.storedName, patchNames);
        } else {
            keeper.Keep(writer, old);
        }
    }
    return std::move(writer).Finished(directory.identification);
}

}  // namespace

bool HoldsMerge(Bytes file, const WadDirectory& directory, const std::vector<std::uint8_t>& texture1,
                const std::vector<std::uint8_t>& patchNames, bool emptyTexture2) {
    auto equal = [&](std::string_view name, const std::vector<std::uint8_t>& bytes) {
        const auto lump = NamedLump(file, directory, name);
        return lump && std::equal(lump->begin(), lump->end(), bytes.begin(), bytes.end());
    };
    const auto texture2s =
        std::ranges::count_if(directory.entries, [](const WadEntry& e) { return e.name == Texture2; });
    return equal(Texture1, texture1) && equal(PatchNames, patchNames) &&
           (emptyTexture2 ? texture2s == 1 && equal(Texture2, wad::WriteTextureLump({})) : texture2s == 0);
}

std::optional<std::string> RebuiltWad(Bytes file, const WadDirectory& directory,
                                      const std::vector<std::uint8_t>& texture1,
                                      const std::vector<std::uint8_t>& patchNames, bool emptyTexture2) {
    const bool compact = CompactedSize(directory) <= file.size();
    const std::uint64_t added = texture1.size() + patchNames.size() + wad::WriteTextureLump({}).size() +
                                (directory.entries.size() + 2) * wad::DirectoryEntry::Size;
    if (file.size() + added > MaxWadSize) return std::nullopt;
    return Rebuilt(file, directory, texture1, patchNames, emptyTexture2, compact);
}

}  // namespace vorn::merge
