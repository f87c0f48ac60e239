// The WAD header and the directory walk of an import.
#pragma once

#include "importer/ImportState.h"
#include "importer/LumpDispatch.h"
#include "importer/MessagePanel.h"

#include <cstdint>
#include <string_view>

namespace vorn::importer {

// The refusals of ReadWadHeader, which the menu reads on the last screen.
inline constexpr std::string_view IwadRefusal = "Sorry, you cannot import the main DOOM WAD file.";
inline constexpr std::string_view NotAWadRefusal = "Sorry, this is not a WAD file; it cannot be imported.";
inline constexpr std::string_view ArchiveHint = "It is an archive: VORNHALDER's import takes it apart.";

struct HeaderValues {
    std::uint32_t lumpCount = 0;
    std::uint32_t directoryOffset = 0;
};

// Reads the header of sourceFile field by field and shows the header messages.
// An IWAD is refused, and so is a file that holds no WAD: one shorter than the
// header, or whose directory or a lump it names does not lie inside it; an
// archive among those gets a hint of the front-end's import.
HeaderValues ReadWadHeader(ImportState& state, MessagePanel& panel);

// Hands each directory entry of sourceFile, in file order, to `dispatcher`.
// The walk stops at the end of the file: an entry that does not lie wholly
// inside it is not dispatched.
void WalkDirectory(const platform::BinaryFile& sourceFile, LumpDispatcher& dispatcher, const HeaderValues& header);

}  // namespace vorn::importer
