// The WAD records the importer reads and writes, each described once as a
// size and the offsets of its fields; every field is decoded from the bytes,
// never by laying a struct over them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorn::wad {

// One field of a record: where it starts within the record and how many bytes it holds.
struct Field {
    std::size_t offset;
    std::size_t size;
};

// Lump, texture and flat names: 8 bytes, padded with NUL bytes.
inline constexpr std::size_t NameLength = 8;

// The identifications of a game's own WAD and of an add-on.
inline constexpr std::string_view IwadIdentification = "IWAD";
inline constexpr std::string_view PwadIdentification = "PWAD";

struct WadHeader {
    static constexpr std::size_t Size = 12;
    static constexpr Field Identification{0, 4};
    static constexpr Field LumpCount{4, 4};
    static constexpr Field DirectoryOffset{8, 4};
};

struct DirectoryEntry {
    static constexpr std::size_t Size = 16;
    static constexpr Field LumpOffset{0, 4};
    static constexpr Field LumpSize{4, 4};
    static constexpr Field LumpName{8, NameLength};
};

struct ThingRecord {
    static constexpr std::size_t Size = 10;
    static constexpr Field Type{6, 2};
    static constexpr Field Flags{8, 2};
};

struct LinedefRecord {
    static constexpr std::size_t Size = 14;
    static constexpr Field Flags{4, 2};
    static constexpr Field Special{6, 2};
    static constexpr Field Tag{8, 2};
    static constexpr Field FrontSide{10, 2};
    static constexpr Field BackSide{12, 2};
    static constexpr unsigned TwoSidedFlag = 4;
};

struct SidedefRecord {
    static constexpr std::size_t Size = 30;
    static constexpr Field UpperTexture{4, NameLength};
    static constexpr Field LowerTexture{12, NameLength};
    static constexpr Field MiddleTexture{20, NameLength};
    // Slots 1, 2 and 3, in the order they are compared.
    static constexpr std::array<Field, 3> TextureSlots{UpperTexture, LowerTexture, MiddleTexture};
    static constexpr Field Sector{28, 2};
};

struct SectorRecord {
    static constexpr std::size_t Size = 26;
    static constexpr Field FloorFlat{4, NameLength};
    static constexpr Field CeilingFlat{12, NameLength};
    static constexpr Field Special{22, 2};
    static constexpr Field Tag{24, 2};
};

template <typename Byte>
std::span<Byte> FieldBytes(std::span<Byte> record, Field field) {
    return record.subspan(field.offset, field.size);
}

}  // namespace vorn::wad
