// Numbers as the WAD stores them: unsigned, least significant byte first.
#pragma once

#include <cstdint>
#include <span>

namespace vorn::wad {

// The value of a 2- or 4-byte field.
std::uint32_t DecodeLittleEndian(std::span<const std::uint8_t> field);

}  // namespace vorn::wad
