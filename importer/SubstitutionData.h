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
inline constexpr std::array<std::string_view, SupportedTextureCount> SupportedTextureList = {
    "BIGDOOR1", "BIGDOOR2", "BIGDOOR3", "BIGDOOR4", "BIGDOOR5", "BIGDOOR6", "BIGDOOR7", "BLODRIP1",
    "BLODRIP2", "BLODRIP3", "BLODRIP4", "BRNSMAL1", "BRNSMAL2", "BRNSMALC", "BRNSMALL", "BRNSMALR",
    "BROVINE2", "BROWN1", "BROWN144", "BROWN96", "BROWNGRN", "BROWNHUG", "BROWNPIP", "CEMENT1",
    "CEMENT2", "CEMENT3", "CEMENT4", "CEMENT5", "CEMENT6", "COMPBLUE", "COMPSPAN", "COMPSTA1",
    "COMPSTA2", "COMPTALL", "COMPWERD", "CRATE1", "CRATE2", "CRATELIT", "CRATINY", "CRATWIDE",
    "DOOR1", "DOOR3", "DOORBLU", "DOORBLU2", "DOORRED", "DOORRED2", "DOORSTOP", "DOORTRAK",
    "DOORYEL", "DOORYEL2", "EXITDOOR", "EXITSIGN", "EXITSTON", "FIREBLU1", "FIREBLU2", "FIRELAV2",
    "FIRELAV3", "FIRELAVA", "FIREMAG1", "FIREMAG2", "FIREMAG3", "FIREWALA", "FIREWALB", "FIREWALL",
    "GRAY1", "GRAY2", "GRAY4", "GRAY5", "GRAY7", "GRAYBIG", "GRAYPOIS", "GRAYTALL", "GRAYVINE",
    "GSTFONT1", "GSTFONT2", "GSTFONT3", "GSTGARG", "GSTLION", "GSTONE1", "GSTONE2", "GSTSATYR",
    "GSTVINE1", "GSTVINE2", "ICKWALL1", "ICKWALL2", "ICKWALL3", "ICKWALL4", "ICKWALL5", "ICKWALL7",
    "LITE3", "LITE5", "LITEBLU1", "LITEBLU4", "MARBFAC2", "MARBFAC3", "MARBFACE", "MARBLE1",
    "MARBLE2", "MARBLE3", "MARBLOD1", "METAL", "METAL1", "MIDBRN1", "MIVINE2", "NUKE24", "NUKEDGE1",
    "NUKEPOIS", "PIPE1", "PIPE2", "PIPE4", "PIPE6", "PLAT1", "REDWALL", "RoDWALL1", "ROCKRED1",
    "ROCKRED2", "ROCKRED3", "SHAWN1", "SHAWN2", "SHAWN3", "SKIN2", "SKINCUT", "SKINEDGE",
    "SKINFACE", "SKINLOW", "SKINMET1", "SKINMET2", "SKINSCAB", "SKINSYMB", "SKSNAKE1", "SKSNAKE2",
    "SKSPINE1", "SKSPINE2", "SKULWAL3", "SKULWALL", "SKY1", "SKY2", "SKY3", "SLADPOIS", "SLADSKUL",
    "SLADWALL", "SP_DUDE1", "SP_DUDE2", "SP_DUDE4", "SP_DUDE5", "SP_FACE1", "SP_ROCK1", "SP_ROCK2",
    "STARBR2", "STARG1", "STARG2", "STARG3", "STARGR1", "STARGR2", "STARTAN2", "STARTAN3", "STEP1",
    "STEP2", "STEP3", "STEP4", "STEP5", "STEP6", "STEPLAD1", "STEPTOP", "STONE", "STONE1", "STONE2",
    "SUPPORT2", "SUPPORT3", "SW1BLUE", "SW1BRCOM", "SW1BRN1", "SW1BRN2", "SW1BRNGN", "SW1BROWN",
    "SW1CMT", "SW1COMM", "SW1COMP", "SW1DIRT", "SW1EXIT", "SW1GARG", "SW1GRAY", "SWGRAY1",
    "SW1GSTON", "SW1HOT", "SW1LION", "SW1PIPE", "SW1SATYR", "SW1SKIN", "SW1SLAD", "SW1STARG",
    "SWSTON1", "SWSTON2", "SWSTONE", "SW1STRTN", "SW1VINE", "SW1WOOD", "SW2BLUE", "SW2BRCOM",
    "SW2BRN1", "SW2BRN2", "SW2BRNGN", "SW2BROWN", "SW2CMT", "SW2COMM", "SW2COMP", "SW2DIRT",
    "SW2EXIT", "SW2GARG", "SW2GRAY", "SWGRAY1", "SW2GSTON", "SW2HOT", "SW2LION", "SW2PIPE",
    "SW2SATYR", "SW2SKIN", "SW2SLAD", "SW2STARG", "SWSTON1", "SWSTON2", "SWSTONE", "SW2STRTN",
    "SW2VINE", "SW2WOOD", "TEKWALL1", "TEKWALL4", "WOOD1", "WOOD3", "WOOD4", "WOOD5", "WOODGARG",
    "MIDGRATE",
};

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
