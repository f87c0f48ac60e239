// The WAD header and the directory walk of an import.
#pragma once

#include "importer/ImportState.h"
#include "importer/LumpDispatch.h"
#include "importer/MessagePanel.h"

#include <cstdint>

namespace vorn::importer {

struct HeaderValues {
    std::uint32_t lumpCount = 0;
    std::uint32_t directoryOffset = 0;
};

// Reads the header of sourceFile field by field and shows the header messages;
// an IWAD is refused. A file too short for a field: Input past end of file.
HeaderValues ReadWadHeader(ImportState& state, MessagePanel& panel);

// Hands each directory entry of sourceFile, in file order, to `dispatcher`.
// The walk stops at the end of the file: an entry that does not lie wholly
// inside it is not dispatched.
void WalkDirectory(const platform::BinaryFile& sourceFile, LumpDispatcher& dispatcher, const HeaderValues& header);

}  // namespace vorn::importer
