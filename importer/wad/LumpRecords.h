// The record walk: the fixed-size records of one lump, read from the user's
// file and, when changed, written to the work copy at the same offset.
#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <span>

namespace vorn::wad {

// Gets one record's bytes and its file offset; may change the bytes and
// returns true when it did, so that the record is written to the work copy.
using RecordAction = std::function<bool(std::span<std::uint8_t> record, std::uint64_t offset)>;

// Visits lumpSize / recordSize records (a trailing partial record is left
// alone) from lumpOffset on, in file order. The walk stops at the end of
// `source`: a record that would run past it is not handed to the action, so a
// size or offset that no file could hold never makes the walk run long.
// Records are always read from `source`, so a change written to `work` is never
// seen again. The work copy gets one write per block of up to 256 KiB that holds
// changes, and only the changed records in it differ from what `work` held
// before. Read and write failures raise DosError.
void ForEachLumpRecord(const platform::BinaryFile& source, platform::BinaryFile& work, std::uint64_t lumpOffset,
                       std::uint64_t lumpSize, std::size_t recordSize, const RecordAction& action);

// How many whole records of recordSize fit from `start` to `fileSize`, at most `wanted`.
std::uint64_t RecordsWithinFile(std::uint64_t start, std::uint64_t wanted, std::size_t recordSize,
                                std::uint64_t fileSize);

}  // namespace vorn::wad
