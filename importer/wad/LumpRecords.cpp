#include "importer/wad/LumpRecords.h"

#include <algorithm>
#include <vector>

namespace vorn::wad {

namespace {

// Records are read a block at a time and the changed ones written back in
// runs, so a lump of many thousand records costs a few system calls.
constexpr std::size_t BlockBytes = 64 * 1024;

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
    const std::size_t perBlock = std::max<std::size_t>(1, BlockBytes / recordSize);
    std::vector<std::uint8_t> block(perBlock * recordSize);

    for (std::uint64_t first = 0; first < count; first += perBlock) {
        const auto inBlock = static_cast<std::size_t>(std::min<std::uint64_t>(perBlock, count - first));
        const std::uint64_t blockOffset = lumpOffset + first * recordSize;
        const std::span<std::uint8_t> bytes(block.data(), inBlock * recordSize);
        source.ReadAt(blockOffset, bytes);

        // A run of changed records, [runStart, runEnd), written as one piece.
        std::size_t runStart = 0;
        std::size_t runEnd = 0;
        auto flush = [&] {
            if (runEnd > runStart) {
                work.WriteAt(blockOffset + runStart * recordSize,
                             bytes.subspan(runStart * recordSize, (runEnd - runStart) * recordSize));
            }
            runStart = runEnd = 0;
        };
        for (std::size_t i = 0; i < inBlock; ++i) {
            if (!action(bytes.subspan(i * recordSize, recordSize), blockOffset + i * recordSize)) continue;
            if (runEnd != i) {
                flush();
                runStart = i;
            }
            runEnd = i + 1;
        }
        flush();
    }
}

}  // namespace vorn::wad
