// The texture substitution data: the 286 pairs of vornpwi.dat and the 233
// built-in names that methods 1 and 2 protect.
#pragma once

#include "platform/FileSystem.h"
#include "platform/Pc.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::importer {

inline constexpr const char* SubstitutionFileName = "vornpwi.dat";

inline constexpr std::size_t SubstitutionCount = 286;
inline constexpr std::size_t SupportedTextureCount = 233;

struct TextureSubstitution {
    std::string oldName;  // a texture is a candidate when its name begins with this
    std::string newName;  // at most 8 characters; empty leaves the texture as it is
};

struct SubstitutionTable {
    // Entries 1 to 286 are entries[0] to entries[285], in file order.
    std::array<TextureSubstitution, SubstitutionCount> entries;
    // Whether each entry's oldName is on the SupportedTextureList.
    std::array<bool, SubstitutionCount> oldNameSupported{};
    // For every first byte of a name, the entries (0-based, ascending) that can
    // match a name beginning with it: those whose oldName begins with that byte
    // and those whose oldName is empty. The others can never match it.
    std::array<std::vector<std::uint16_t>, 256> candidates;
};

// The built-in list, in its order; four names stand in it twice, and
// "RoDWALL1" is written with a lower-case o.
extern const std::array<std::string_view, SupportedTextureCount> SupportedTextureList;

// True when `name` equals an entry of the SupportedTextureList, byte for byte.
bool IsSupportedTexture(std::string_view name);

// Reads one field of vornpwi.dat: blanks before it skipped; a quoted field runs
// to the next quote, an unquoted one to a comma, a CR (with the LF after it) or
// the end of the file, losing its trailing blanks; other LFs and every NUL are
// dropped. The end of the file before a field: Input past end of file.
std::string ReadDataField(platform::TextInput& input);

// Fills `table` from the fields of `input` and builds its lookups. An entry
// whose newName is longer than 8 characters raises FatalError, naming
// vornpwi.dat and the entry number.
void FillSubstitutionTable(platform::TextInput& input, SubstitutionTable& table);

// Loads vornpwi.dat from the current directory into `table`. A missing or
// short file ends the program with the fatal report of its DOS error.
void LoadSubstitutionTable(platform::Pc& pc, SubstitutionTable& table);

}  // namespace vorn::importer
