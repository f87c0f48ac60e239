#include "wad/LumpRecords.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vorn::wad {

std::uint64_t RecordsWithinFile(std::uint64_t start, std::uint64_t wanted, std::size_t recordSize,
                                std::uint64_t fileSize) {
    if (recordSize == 0 || start >= fileSize) return 0;
    return std::min<std::uint64_t>(wanted, (fileSize - start) / recordSize);
}

RecordBlocks::Buffers& RecordBlocks::Spare() {
    thread_local Buffers spare;
    return spare;
}

// A walk inside another's action gets buffers of its own.
RecordBlocks::RecordBlocks(const platform::BinaryFile& source, std::uint64_t lumpOffset, std::uint64_t lumpSize,
                           std::size_t recordSize)
    : lumpOffset(lumpOffset), recordSize(recordSize), buffers(Spare().taken ? own : Spare()) {
    buffers.taken = true;
    if (recordSize == 0) return;
    count = RecordsWithinFile(lumpOffset, lumpSize / recordSize, recordSize, source.Size());
    if (count == 0) return;
    perBlock =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, std::max<std::size_t>(1, BlockBytes / recordSize)));
    // Every byte a block uses is read or set before it is looked at.
    if (buffers.block.size() < perBlock * recordSize) buffers.block.resize(perBlock * recordSize);
    if (buffers.changed.size() < perBlock) buffers.changed.resize(perBlock);
}

RecordBlocks::~RecordBlocks() { buffers.taken = false; }

std::span<std::uint8_t> RecordBlocks::Read(const platform::BinaryFile& source, std::uint64_t first) {
    inBlock = static_cast<std::size_t>(std::min<std::uint64_t>(perBlock, count - first));
    changedCount = 0;
    blockOffset = lumpOffset + first * recordSize;
    const std::span<std::uint8_t> bytes(buffers.block.data(), inBlock * recordSize);
    source.ReadAt(blockOffset, bytes);
    return bytes;
}

template <std::size_t Size>
void RecordBlocks::CopyChangedRuns(std::uint8_t* written) const {
    const std::uint8_t* changed = buffers.changed.data();
    const std::uint8_t* block = buffers.block.data();
    for (std::size_t i = firstChanged; i < endChanged;) {
        if (!changed[i]) {
            ++i;
            continue;
        }
        std::uint8_t* to = written + (i - firstChanged) * recordSize;
        const std::uint8_t* from = block + i * recordSize;
        std::size_t end = i + 1;
        while (end < endChanged && changed[end]) ++end;
        if (Size != 0 && end == i + 1) {
            std::memcpy(to, from, Size);
        } else {
            std::memcpy(to, from, (end - i) * recordSize);
        }
        i = end;
    }
}

void RecordBlocks::WriteChanged(platform::BinaryFile& work) {
    const std::size_t count = std::exchange(changedCount, 0);
    if (count == 0) return;
    const std::uint64_t spanOffset = blockOffset + firstChanged * recordSize;
    const std::size_t spanBytes = (endChanged - firstChanged) * recordSize;
    if (count == endChanged - firstChanged) {
        work.WriteAt(spanOffset, std::span(buffers.block.data() + firstChanged * recordSize, spanBytes));
        return;
    }
    // The unchanged records between the changed ones are written as the work
    // copy holds them, not as the source does: another lump lying over them,
    // or a renamed directory entry, may have changed them already.
    if (buffers.written.size() < spanBytes) buffers.written.resize(spanBytes);
    const std::span<std::uint8_t> written(buffers.written.data(), spanBytes);
    const std::size_t present = work.ReadSomeAt(spanOffset, written);
    // Past the end of the work copy a write leaves zeros, as a hole reads.
    std::fill(written.begin() + static_cast<std::ptrdiff_t>(present), written.end(), 0);
    // A run of changed records at a time, since converted records mostly come
    // together; a lone one of the common sizes is copied inline.
    switch (recordSize) {
        case 10: CopyChangedRuns<10>(written.data()); break;
        case 26: CopyChangedRuns<26>(written.data()); break;
        case 30: CopyChangedRuns<30>(written.data()); break;
        default: CopyChangedRuns<0>(written.data()); break;
    }
    work.WriteAt(spanOffset, written);
}

}  // namespace vorn::wad
