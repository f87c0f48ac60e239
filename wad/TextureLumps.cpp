#include "wad/TextureLumps.h"

#include "wad/KeyTable.h"
#include "wad/LittleEndian.h"
#include "wad/WadDirectory.h"

namespace vorn::wad {

namespace {

std::uint64_t FieldValue(std::span<const std::uint8_t> bytes, std::uint64_t at, Field field) {
    return DecodeLittleEndian(bytes.subspan(static_cast<std::size_t>(at) + field.offset, field.size));
}

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::uint16_t TextureDefinition::PatchIndex(std::size_t patch) const {
    return static_cast<std::uint16_t>(
        FieldValue(bytes, TextureRecord::Size + patch * PatchRecord::Size, PatchRecord::Patch));
}

int TextureDefinition::Height() const { return static_cast<std::int16_t>(FieldValue(bytes, 0, TextureRecord::Height)); }

void TextureDefinition::SetPatchIndex(std::size_t patch, std::uint16_t index) {
    const std::size_t at = TextureRecord::Size + patch * PatchRecord::Size + PatchRecord::Patch.offset;
    bytes[at] = static_cast<std::uint8_t>(index & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(index >> 8);
}

std::vector<PatchName> ReadPatchNames(std::span<const std::uint8_t> lump) {
    if (lump.size() < PatchNamesHeader::Count.size) throw TextureLumpError("PNAMES is shorter than its count");
    const std::uint64_t count = FieldValue(lump, 0, PatchNamesHeader::Count);
    if (count > MaxSignedLong) throw TextureLumpError("PNAMES counts " + std::to_string(count) + " names");
    const std::uint64_t room = (lump.size() - PatchNamesHeader::Count.size) / NameLength;
    if (count > room) {
        throw TextureLumpError("PNAMES counts " + std::to_string(count) + " names but holds " + std::to_string(room));
    }
    std::vector<PatchName> names(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto stored = lump.subspan(PatchNamesHeader::Count.size + i * NameLength, NameLength);
        std::copy(stored.begin(), stored.end(), names[i].bytes.begin());
        names[i].name = LookupName(stored);
    }
    return names;
}

std::vector<TextureDefinition> ReadTextureLump(std::span<const std::uint8_t> lump, std::string_view lumpName,
                                               std::size_t patchNameCount) {
    const std::string lumpText(lumpName);
    const std::uint64_t size = lump.size();
    if (size < TextureLumpHeader::Count.size) throw TextureLumpError(lumpText + " is shorter than its count");
    const std::uint64_t count = FieldValue(lump, 0, TextureLumpHeader::Count);
    if (count > MaxSignedLong || count > (size - TextureLumpHeader::Count.size) / TextureLumpHeader::OffsetSize) {
        throw TextureLumpError(lumpText + " counts " + std::to_string(count) + " textures, more than its " +
                               std::to_string(size) + " bytes hold");
    }
    std::vector<TextureDefinition> textures;
    textures.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t offset = FieldValue(lump, TextureLumpHeader::Count.size + i * TextureLumpHeader::OffsetSize,
                                                {0, TextureLumpHeader::OffsetSize});
        // Worded only for a refusal: a lump holds thousands of textures.
        auto which = [&] { return lumpText + " texture " + std::to_string(i + 1); };
        if (offset > size || size - offset < TextureRecord::Size) {
            throw TextureLumpError(which() + " lies at " + std::to_string(offset) + ", outside its " +
                                   std::to_string(size) + " bytes");
        }
        TextureDefinition texture;
        texture.name =
            LookupName(lump.subspan(static_cast<std::size_t>(offset) + TextureRecord::Name.offset, NameLength));
        const std::uint64_t patches = FieldValue(lump, offset, TextureRecord::PatchCount);
        const std::uint64_t end = offset + TextureRecord::Size + patches * PatchRecord::Size;
        if (patches > MaxSignedShort || end > size) {
            throw TextureLumpError(which() + " (" + Quoted(texture.name) + ") has " + std::to_string(patches) +
                                   " patches, which run past the lump");
        }
        texture.bytes.assign(lump.begin() + static_cast<std::ptrdiff_t>(offset),
                             lump.begin() + static_cast<std::ptrdiff_t>(end));
        for (std::size_t k = 0; k < texture.PatchCount(); ++k) {
            const std::uint16_t index = texture.PatchIndex(k);
            if (index >= patchNameCount) {
                throw TextureLumpError(which() + " (" + Quoted(texture.name) + ") uses patch " + std::to_string(index) +
                                       " of a PNAMES of " + std::to_string(patchNameCount));
            }
        }
        textures.push_back(std::move(texture));
    }
    return textures;
}

void CheckDistinctNames(const std::vector<TextureDefinition>& textures, std::string_view wadName) {
    KeyTable<char> seen(textures.size());
    for (const TextureDefinition& texture : textures) {
        if (!seen.Emplace(NameKey(texture.name), 0)) {
            throw TextureLumpError(std::string(wadName) + " defines texture " + Quoted(texture.name) + " twice");
        }
    }
}

std::vector<std::uint8_t> WritePatchNames(const std::vector<PatchName>& names) {
    std::vector<std::uint8_t> out;
    out.reserve(PatchNamesHeader::Count.size + names.size() * NameLength);
    Put(out, names.size(), PatchNamesHeader::Count.size);
    for (const PatchName& name : names) out.insert(out.end(), name.bytes.begin(), name.bytes.end());
    return out;
}

std::vector<std::uint8_t> WriteTextureLump(const std::vector<TextureDefinition>& textures) {
    std::uint64_t offset = TextureLumpHeader::Count.size + textures.size() * TextureLumpHeader::OffsetSize;
    std::vector<std::uint8_t> out;
    Put(out, textures.size(), TextureLumpHeader::Count.size);
    for (const TextureDefinition& texture : textures) {
        Put(out, offset, TextureLumpHeader::OffsetSize);
        offset += texture.bytes.size();
    }
    for (const TextureDefinition& texture : textures) out.insert(out.end(), texture.bytes.begin(), texture.bytes.end());
    return out;
}

}  // namespace vorn::wad
