// The record walks: the fixed-size records of one lump, read from the user's
// file and, when changed, written to the work copy at the same offset; or
// only read.
#pragma once

#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vorn::wad {

// Records are read a block at a time, and each block's changes go to the work
// copy in one write, so that even the largest lump costs a few system calls.
inline constexpr std::size_t BlockBytes = 256 * 1024;

// The blocks of one lump's records, for ForEachLumpBlock.
class RecordBlocks {
public:
    RecordBlocks(const platform::BinaryFile& source, std::uint64_t lumpOffset, std::uint64_t lumpSize,
                 std::size_t recordSize);
    ~RecordBlocks();
    RecordBlocks(const RecordBlocks&) = delete;
    RecordBlocks& operator=(const RecordBlocks&) = delete;
    std::uint64_t Count() const { return count; }
    std::size_t PerBlock() const { return perBlock; }
    std::uint64_t BlockOffset() const { return blockOffset; }
    // Reads the block whose first record is record `first` of the lump.
    std::span<std::uint8_t> Read(const platform::BinaryFile& source, std::uint64_t first);
    // For a walk that marks only the changed records: every record of the
    // block read last counts as unchanged until marked.
    void ClearMarks() { std::fill_n(buffers.changed.data(), inBlock, std::uint8_t{0}); }
    void MarkChanged(std::size_t index) {
        buffers.changed[index] = 1;
        if (changedCount++ == 0) firstChanged = index;
        endChanged = index + 1;
    }
    // One write of the block's changed records, if it has any.
    void WriteChanged(platform::BinaryFile& work);

private:
    // Copies the changed records into `written`, which holds the span from
    // the first changed record; Size, where not 0, is recordSize.
    template <std::size_t Size>
    void CopyChangedRuns(std::uint8_t* written) const;

    std::uint64_t lumpOffset;
    std::size_t recordSize;
    std::uint64_t count = 0;
    std::size_t perBlock = 0;
    std::size_t inBlock = 0;
    std::uint64_t blockOffset = 0;
    // The block's changed records: how many, the first, and one past the last.
    std::size_t changedCount = 0;
    std::size_t firstChanged = 0;
    std::size_t endChanged = 0;
    // The buffers, kept from one lump to the next: an import walks hundreds
    // of lumps, and filling fresh ones with zeros cost more than the walk.
    struct Buffers {
        std::vector<std::uint8_t> block;
        std::vector<std::uint8_t> written;
        std::vector<std::uint8_t> changed;  // bytes, not bits: set once a record
        bool taken = false;
    };
    static Buffers& Spare();
    Buffers own;
    Buffers& buffers;
};

// Walks lumpSize / recordSize records (a trailing partial record is left
// alone) from lumpOffset on, in file order, a block at a time: `action` gets
// each block's bytes, whole records only, may change them, and marks the
// records it changed with `blocks.MarkChanged(index)`, so that they are
// written to the work copy. The walk stops at the end of `source`: a record
// that would run past it is not handed to the action, so a size or offset
// that no file could hold never makes the walk run long. Records are always
// read from `source`, so a change written to `work` is never seen again. The
// work copy gets one write per block of up to BlockBytes that holds changes,
// and only the changed records in it differ from what `work` held before.
// Read and write failures raise DosError. `blockDone` runs after the action
// has decided a block and before its changes go out, so that whatever the
// action holds back of them is out before a write can fail.
template <typename Action, typename BlockDone>
void ForEachLumpBlock(const platform::BinaryFile& source, platform::BinaryFile& work, std::uint64_t lumpOffset,
                      std::uint64_t lumpSize, std::size_t recordSize, Action&& action, BlockDone&& blockDone) {
    RecordBlocks blocks(source, lumpOffset, lumpSize, recordSize);
    for (std::uint64_t first = 0; first < blocks.Count(); first += blocks.PerBlock()) {
        const std::span<std::uint8_t> bytes = blocks.Read(source, first);
        blocks.ClearMarks();
        action(bytes, blocks);
        blockDone();
        blocks.WriteChanged(work);
    }
}

// The same walk a record at a time: `action` gets each record's bytes and
// its file offset, and returns true when it changed them.
template <typename Action>
void ForEachLumpRecord(const platform::BinaryFile& source, platform::BinaryFile& work, std::uint64_t lumpOffset,
                       std::uint64_t lumpSize, std::size_t recordSize, Action&& action) {
    ForEachLumpBlock(
        source, work, lumpOffset, lumpSize, recordSize,
        [&](std::span<std::uint8_t> bytes, RecordBlocks& blocks) {
            for (std::size_t i = 0; i * recordSize < bytes.size(); ++i) {
                if (action(bytes.subspan(i * recordSize, recordSize), blocks.BlockOffset() + i * recordSize)) {
                    blocks.MarkChanged(i);
                }
            }
        },
        [] {});
}

// Visits lumpSize / recordSize whole records from lumpOffset on, in file
// order, handing `visit` each record's bytes; for reading only, with no work
// copy. Read a block at a time into the same buffers as ForEachLumpBlock, so
// that memory stays the same whatever size a lump claims, and stopped at the
// end of `file` as that walk is. Read failures raise DosError.
template <typename Visit>
void ForEachRecord(const platform::BinaryFile& file, std::uint64_t lumpOffset, std::uint64_t lumpSize,
                   std::size_t recordSize, Visit&& visit) {
    RecordBlocks blocks(file, lumpOffset, lumpSize, recordSize);
    for (std::uint64_t first = 0; first < blocks.Count(); first += blocks.PerBlock()) {
        const std::span<const std::uint8_t> bytes = blocks.Read(file, first);
        for (std::size_t at = 0; at < bytes.size(); at += recordSize) visit(bytes.subspan(at, recordSize));
    }
}

// How many whole records of recordSize fit from `start` to `fileSize`, at most `wanted`.
std::uint64_t RecordsWithinFile(std::uint64_t start, std::uint64_t wanted, std::size_t recordSize,
                                std::uint64_t fileSize);

}  // namespace vorn::wad
