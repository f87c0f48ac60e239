// Texture lumps for test fixtures: texture records, TEXTURE1/TEXTURE2 and
// PNAMES, laid out as the engine reads them.
#pragma once

#include "tools/pwad/PwadBuilder.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorn::testing {

// A texture record: name, flags, width 64, `height`, the unused field, then
// one patch record per index, each 16 columns right of the last.
inline std::string TextureRecordBytes(const std::string& name, const std::vector<std::uint16_t>& patches,
                                      std::uint16_t height = 128) {
    std::string bytes = Name8(name) + LittleEndianBytes(0, 4) + LittleEndianBytes(64, 2) +
                        LittleEndianBytes(height, 2) + LittleEndianBytes(0, 4) +
                        LittleEndianBytes(static_cast<std::uint32_t>(patches.size()), 2);
    std::uint16_t x = 0;
    for (const std::uint16_t index : patches) {
        bytes += LittleEndianBytes(x, 2) + LittleEndianBytes(0, 2) + LittleEndianBytes(index, 2) +
                 LittleEndianBytes(1, 2) + LittleEndianBytes(0, 2);
        x += 16;
    }
    return bytes;
}

// The count, the offsets, then the records in order.
inline std::string TextureLumpBytes(const std::vector<std::string>& records) {
    std::string table = LittleEndianBytes(static_cast<std::uint32_t>(records.size()), 4);
    std::string body;
    for (const std::string& record : records) {
        table += LittleEndianBytes(static_cast<std::uint32_t>(4 + 4 * records.size() + body.size()), 4);
        body += record;
    }
    return table + body;
}

inline std::string PatchNamesBytes(const std::vector<std::string>& names) {
    std::string bytes = LittleEndianBytes(static_cast<std::uint32_t>(names.size()), 4);
    for (const std::string& name : names) bytes += Name8(name);
    return bytes;
}

inline std::span<const std::uint8_t> ByteSpan(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace vorn::testing
