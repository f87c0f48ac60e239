#include "frontend/merge/MergedWad.h"

#include "wad/TextureLumps.h"

#include <algorithm>
#include <array>
#include <cstring>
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

std::array<std::uint8_t, wad::NameLength> StoredName(std::string_view name) {
    std::array<std::uint8_t, wad::NameLength> stored{};
    std::memcpy(stored.data(), name.data(), name.size());
    return stored;
}

void PutLong(std::string& out, std::size_t at, std::uint64_t value) {
    for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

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

std::string Rebuilt(Bytes file, const WadDirectory& directory, const std::vector<std::uint8_t>& texture1,
                    const std::vector<std::uint8_t>& patchNames, bool emptyTexture2, bool compact) {
    const auto texture1At = wad::LastEntryNamed(directory, Texture1);
    const auto patchNamesAt = wad::LastEntryNamed(directory, PatchNames);
    std::optional<std::size_t> firstTextureLump;
    for (std::size_t i = 0; i < directory.entries.size() && !firstTextureLump; ++i) {
        const std::string& name = directory.entries[i].name;
        if (name == Texture1 || name == Texture2 || name == PatchNames) firstTextureLump = i;
    }
    std::string out = compact ? std::string(wad::WadHeader::Size, '\0')
                              : std::string(reinterpret_cast<const char*>(file.data()), file.size());
    std::string directoryBytes;
    std::size_t count = 0;
    auto entry = [&](std::uint64_t offset, std::uint64_t size, const std::array<std::uint8_t, 8>& name) {
        std::string record(wad::DirectoryEntry::Size, '\0');
        PutLong(record, 0, offset);
        PutLong(record, 4, size);
        std::memcpy(record.data() + 8, name.data(), name.size());
        directoryBytes += record;
        ++count;
    };
    auto append = [&](const std::array<std::uint8_t, 8>& name, Bytes bytes) {
        entry(out.size(), bytes.size(), name);
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // TEXTURE1 first, as the engine reads it; an empty TEXTURE2 where the
    // IWAD has one, so that the IWAD's does not come back behind the merge.
    auto appendOurs = [&] {
        append(StoredName(Texture1), texture1);
        if (emptyTexture2) append(StoredName(Texture2), wad::WriteTextureLump({}));
        if (!patchNamesAt) append(StoredName(PatchNames), patchNames);
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> placed;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const WadEntry& old = directory.entries[i];
        if (!texture1At && i == firstTextureLump) appendOurs();
        if (old.name == Texture2) continue;
        if (texture1At && i == *texture1At) {
            appendOurs();
            continue;
        }
        if (patchNamesAt && i == *patchNamesAt) {
            append(old.storedName, patchNames);
            continue;
        }
        if (!compact || old.size == 0) {
            entry(compact ? out.size() : old.offset, old.size, old.storedName);
            continue;
        }
        const auto key = std::make_pair(old.offset, old.size);
        if (const auto found = placed.find(key); found != placed.end()) {
            entry(found->second, old.size, old.storedName);
            continue;
        }
        placed.emplace(key, out.size());
        append(old.storedName, LumpBytes(file, old));
    }
    std::memcpy(out.data(), directory.identification.data(), 4);
    PutLong(out, 4, count);
    PutLong(out, 8, out.size());
    out += directoryBytes;
    return out;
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
