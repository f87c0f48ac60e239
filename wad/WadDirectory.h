// The directory of a whole WAD, read for the tools that rewrite one: the
// header and every entry checked against the file's length in 64-bit
// arithmetic before any lump is read.
#pragma once

#include "platform/DosFile.h"
#include "wad/WadFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::wad {

// A file that is no WAD, or whose directory points outside it.
class WadFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WadEntry {
    std::string name;  // as the engine looks it up: up to the first NUL, in upper case
    std::array<std::uint8_t, 8> storedName{};
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

struct WadDirectory {
    std::string identification;  // "IWAD" or "PWAD"
    std::vector<WadEntry> entries;
    bool IsIwad() const { return identification == IwadIdentification; }  // a game's own file; else an add-on, a PWAD
};

// Reads the header and the directory. Raises WadFormatError for another
// identification, a directory or lump that runs past the end of the file, and
// DosError when the file cannot be read.
WadDirectory ReadWadDirectory(const platform::BinaryFile& file);

// Whether the directory that the header's `lumpCount` and `directoryOffset`
// give, and every lump it names, lie inside the file, whatever the
// identification; the directory is read in blocks. Raises DosError when the
// file cannot be read.
bool DirectoryFitsFile(const platform::BinaryFile& file, std::uint64_t lumpCount, std::uint64_t directoryOffset);

// The index of the last entry named `name`: the one the engine finds, since
// it looks names up from the end of the directory.
std::optional<std::size_t> LastEntryNamed(const WadDirectory& directory, std::string_view name);

// A marker of a sub-range inside a flat or sprite range (F1_START, FF_END,
// S2_START ...): a lump of no bytes whose name ends in _START or _END. The
// engine numbers it with the lumps around it but never draws it; a lump of
// such a name that holds bytes is a picture like any other.
bool IsSubRangeMarker(const WadEntry& entry);

// The entries the engine draws as its flats or its sprites: those from the
// last `start` to the last `end` (each the one its lookup finds), less the
// sub-range markers. Nullopt when either marker is missing or the end comes
// before the start, as then the engine has no such range.
std::optional<std::vector<std::size_t>> EngineRange(const WadDirectory& directory, std::string_view start,
                                                    std::string_view end);

// The whole lump, whose bounds ReadWadDirectory checked.
std::vector<std::uint8_t> ReadLump(const platform::BinaryFile& file, const WadEntry& entry);

// The name the engine compares: the bytes up to the first NUL, in upper case.
std::string LookupName(std::span<const std::uint8_t> nameBytes);

// The entry's name as stored, up to the first NUL, in its own letter case:
// the file's own text, as a tool shows it.
std::string StoredName(const WadEntry& entry);

}  // namespace vorn::wad
