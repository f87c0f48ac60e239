// The texture lumps: TEXTURE1 and TEXTURE2, which define each wall texture
// as patches placed on a canvas, and PNAMES, the names of those patches.
// Read with every count, offset and index checked against the lump in 64-bit
// arithmetic, and written back in the same layout.
#pragma once

#include "wad/WadFormat.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::wad {

// A texture lump or PNAMES that the engine would misread: the message says
// which lump and what is wrong, with any name from the file as it stands.
class TextureLumpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A texture lump: a count, then that many offsets from the lump's start, each
// to a texture record.
struct TextureLumpHeader {
    static constexpr Field Count{0, 4};
    static constexpr std::size_t OffsetSize = 4;
};

// One texture: name, flags, width, height, an unused field, the number of
// patches, then the patch records.
struct TextureRecord {
    static constexpr std::size_t Size = 22;
    static constexpr Field Name{0, NameLength};
    static constexpr Field Width{12, 2};
    static constexpr Field Height{14, 2};
    static constexpr Field PatchCount{20, 2};
};

// One patch of a texture: where it lies, then its index in PNAMES.
struct PatchRecord {
    static constexpr std::size_t Size = 10;
    static constexpr Field Patch{4, 2};
};

// PNAMES: a count, then that many 8-byte names.
struct PatchNamesHeader {
    static constexpr Field Count{0, 4};
};

// The engine reads counts, patch counts and indexes as signed numbers.
inline constexpr std::uint64_t MaxSignedShort = 0x7FFF;
inline constexpr std::uint64_t MaxSignedLong = 0x7FFFFFFF;

struct PatchName {
    std::array<std::uint8_t, NameLength> bytes{};  // as stored
    std::string name;                              // as the engine looks it up
};

struct TextureDefinition {
    std::string name;                 // as the engine looks it up
    std::vector<std::uint8_t> bytes;  // the record as stored, with its patch records
    std::size_t PatchCount() const { return (bytes.size() - TextureRecord::Size) / PatchRecord::Size; }
    std::uint16_t PatchIndex(std::size_t patch) const;
    // In pixels, a signed number as the engine reads it.
    int Height() const;
    void SetPatchIndex(std::size_t patch, std::uint16_t index);
};

// The textures one WAD gives the engine, TEXTURE1's then TEXTURE2's, with the
// patch names their indexes refer to.
struct TextureSet {
    std::vector<TextureDefinition> textures;
    std::vector<PatchName> patchNames;
};

// Raise TextureLumpError for a lump shorter than its count says; a count past
// what the engine reads as a positive number; a texture record or its patch
// records running past the lump; a patch index past `patchNameCount`.
// `lumpName` ("TEXTURE1") names the lump in the message.
std::vector<PatchName> ReadPatchNames(std::span<const std::uint8_t> lump);
std::vector<TextureDefinition> ReadTextureLump(std::span<const std::uint8_t> lump, std::string_view lumpName,
                                               std::size_t patchNameCount);

// Raises TextureLumpError naming the first texture defined twice, whose
// later definitions the engine would never find.
void CheckDistinctNames(const std::vector<TextureDefinition>& textures, std::string_view wadName);

// The lumps as the engine reads them: the records in order, right behind the
// offsets.
std::vector<std::uint8_t> WritePatchNames(const std::vector<PatchName>& names);
std::vector<std::uint8_t> WriteTextureLump(const std::vector<TextureDefinition>& textures);

}  // namespace vorn::wad
