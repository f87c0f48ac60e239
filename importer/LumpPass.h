// What one lump's pass may touch: the directory entry it converts, the user's
// file it reads, the work copy it writes, the message panel and the log. A
// pass sees nothing else of the run.
#pragma once

#include "importer/ImportLog.h"
#include "importer/MessagePanel.h"
#include "platform/FileSystem.h"
#include "wad/WadFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::importer {

// The directory entry being dispatched: its 16 bytes as stored, where they
// stand, and the two numbers they hold.
struct CurrentEntry {
    std::uint64_t entryPosition = 0;
    std::array<std::uint8_t, wad::DirectoryEntry::Size> bytes{};
    std::uint32_t lumpOffset = 0;
    std::uint32_t lumpSize = 0;

    // The 8 name bytes as stored, NULs included.
    std::string_view LumpName() const {
        return {reinterpret_cast<const char*>(bytes.data()) + wad::DirectoryEntry::LumpName.offset,
                wad::DirectoryEntry::LumpName.size};
    }
};

struct LumpPass {
    const CurrentEntry& entry;
    const platform::BinaryFile& sourceFile;
    platform::BinaryFile& workFile;
    MessagePanel& panel;
    ImportLog& log;
};

}  // namespace vorn::importer
