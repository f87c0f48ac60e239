#include "wad/LittleEndian.h"

namespace vorn::wad {

std::uint32_t DecodeLittleEndian(std::span<const std::uint8_t> field, std::string& lastHexText) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Written in place: the importer decodes a number for every thing.
    lastHexText.resize(2 + 2 * field.size());
    char* text = lastHexText.data();
    *text++ = '&';
    *text++ = 'H';
    std::uint32_t value = 0;
    for (std::size_t i = field.size(); i-- > 0;) {
        *text++ = Hex[field[i] >> 4];
        *text++ = Hex[field[i] & 15];
        value = (value << 8) | field[i];
    }
    return value;
}

}  // namespace vorn::wad
