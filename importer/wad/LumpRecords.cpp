#include "importer/wad/LumpRecords.h"

#include <algorithm>
#include <vector>

namespace vorn::wad {

namespace {

// Records are read a block at a time, and each block's changes go to the work
// copy in one write, so that even the largest lump costs a few system calls.
constexpr std::size_t BlockBytes = 256 * 1024;

}  // namespace

std::uint64_t RecordsWithinFile(std::uint64_t start, std::uint64_t wanted, std::size_t recordSize,
                                std::uint64_t fileSize) {
    if (recordSize == 0 || start >= fileSize) return 0;
    return std::min<std::uint64_t>(wanted, (fileSize - start) / recordSize);
}

void ForEachLumpRecord(const platform::BinaryFile& source, platform::BinaryFile& work, std::uint64_t lumpOffset,
                       std::uint64_t lumpSize, std::size_t recordSize, const RecordAction& action) {
    if (recordSize == 0) return;
    const std::uint64_t count = RecordsWithinFile(lumpOffset, lumpSize / recordSize, recordSize, source.Size());
    if (count == 0) return;
    const std::size_t perBlock =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, std::max<std::size_t>(1, BlockBytes / recordSize)));
    std::vector<std::uint8_t> block(perBlock * recordSize);
    std::vector<std::uint8_t> written;
    std::vector<bool> changed(perBlock);

    for (std::uint64_t first = 0; first < count; first += perBlock) {
        const auto inBlock = static_cast<std::size_t>(std::min<std::uint64_t>(perBlock, count - first));
        const std::uint64_t blockOffset = lumpOffset + first * recordSize;
        const std::span<std::uint8_t> bytes(block.data(), inBlock * recordSize);
        source.ReadAt(blockOffset, bytes);

        std::size_t firstChanged = inBlock;
        std::size_t endChanged = 0;
        for (std::size_t i = 0; i < inBlock; ++i) {
            changed[i] = action(bytes.subspan(i * recordSize, recordSize), blockOffset + i * recordSize);
            if (!changed[i]) continue;
            firstChanged = std::min(firstChanged, i);
            endChanged = i + 1;
        }
        if (endChanged == 0) continue;

        // The unchanged records between the changed ones are written as the
        // work copy holds them, not as the source does: another lump lying
        // over them, or a renamed directory entry, may have changed them already.
        const std::uint64_t spanOffset = blockOffset + firstChanged * recordSize;
        const std::size_t spanBytes = (endChanged - firstChanged) * recordSize;
        written.resize(spanBytes);
        const std::size_t present = work.ReadSomeAt(spanOffset, written);
        // Past the end of the work copy a write leaves zeros, as a hole reads.
        std::fill(written.begin() + static_cast<std::ptrdiff_t>(present), written.end(), 0);
        for (std::size_t i = firstChanged; i < endChanged; ++i) {
            if (!changed[i]) continue;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * recordSize), recordSize,
                        written.begin() + static_cast<std::ptrdiff_t>((i - firstChanged) * recordSize));
        }
        work.WriteAt(spanOffset, written);
    }
}

}  // namespace vorn::wad
