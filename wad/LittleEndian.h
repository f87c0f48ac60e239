// Numbers as the WAD stores them: unsigned, least significant byte first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorn::wad {

// The value of a 2- or 4-byte field. `lastHexText` becomes "&H" followed by
// the bytes from the most to the least significant, two upper-case hex digits
// each ("&H0BBC" for the bytes BC 0B), the text the importer shows and keys
// its thing table by.
std::uint32_t DecodeLittleEndian(std::span<const std::uint8_t> field, std::string& lastHexText);

}  // namespace vorn::wad
