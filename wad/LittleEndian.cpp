#include "wad/LittleEndian.h"

namespace vorn::wad {

std::uint32_t DecodeLittleEndian(std::span<const std::uint8_t> field) {
    std::uint32_t value = 0;
    for (std::size_t i = field.size(); i-- > 0;) value = (value << 8) | field[i];
    return value;
}

}  // namespace vorn::wad
