// What one lump's pass may touch: the directory entry it converts, the user's
// file it reads, the work copy it writes, the message panel and the log. A
// pass sees nothing else of the run.
#pragma once

#include "importer/ImportLog.h"
#include "importer/MessagePanel.h"
#include "platform/FileSystem.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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

    // The log for `bytes` more, with the panel's held rows drawn first when
    // they may go out at once: a write that fails finds the screen as it stands.
    ImportLog& LogFor(std::size_t bytes) {
        if (!log.TakesWithoutWrite(bytes)) panel.Settle();
        return log;
    }
};

// The entry's records of `recordSize`, walked a block at a time as
// wad::ForEachLumpBlock walks them, with the panel held: `decide` gets each
// block's bytes, marks the records it changed and shows their rows (with
// MessagePanel::ShowEach); the block's rows are drawn once it is decided,
// before its changes go out, so that a read or write that fails finds the
// screen as it stands.
template <typename Decide>
void ForEachShownBlock(LumpPass& pass, std::size_t recordSize, Decide&& decide) {
    const HeldPanel held(pass.panel);
    wad::ForEachLumpBlock(pass.sourceFile, pass.workFile, pass.entry.lumpOffset, pass.entry.lumpSize, recordSize,
                          std::forward<Decide>(decide), [&] { pass.panel.Settle(); });
}

}  // namespace vorn::importer
