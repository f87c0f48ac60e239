// Numbers as the WAD stores them: unsigned, least significant byte first.
#pragma once

#include <cstdint>
#include <span>

namespace vorn::wad {

// The value of a 2- or 4-byte field. Inline: the passes decode a field of
// every record, and a call cost more than the decoding.
inline std::uint32_t DecodeLittleEndian(std::span<const std::uint8_t> field) {
    std::uint32_t value = 0;
    for (std::size_t i = field.size(); i-- > 0;) value = (value << 8) | field[i];
    return value;
}

}  // namespace vorn::wad
