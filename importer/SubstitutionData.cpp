#include "importer/SubstitutionData.h"

#include "platform/DataFiles.h"
#include "platform/DosError.h"
#include "platform/ProgramEnd.h"

#include <algorithm>

namespace vorn::importer {

namespace {

constexpr char Quote = '"';
constexpr char Comma = ',';
constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';

// Takes a CR and the LF right behind it.
void TakeLineEnd(platform::TextInput& input) {
    input.ReadByte();
    if (input.PeekByte() == LineFeed) input.ReadByte();
}

void SkipBlanks(platform::TextInput& input) {
    for (int c = input.PeekByte(); c == ' ' || c == '\0'; c = input.PeekByte()) input.ReadByte();
}

}  // namespace

const std::array<std::string_view, SupportedTextureCount> SupportedTextureList = {
    "BIGDOOR1", "BIGDOOR2", "BIGDOOR3", "BIGDOOR4", "BIGDOOR5", "BIGDOOR6", "BIGDOOR7", "BLODRIP1", "BLODRIP2",
    "BLODRIP3", "BLODRIP4", "BRNSMAL1", "BRNSMAL2", "BRNSMALC", "BRNSMALL", "BRNSMALR", "BROVINE2", "BROWN1",
    "BROWN144", "BROWN96",  "BROWNGRN", "BROWNHUG", "BROWNPIP", "CEMENT1",  "CEMENT2",  "CEMENT3",  "CEMENT4",
    "CEMENT5",  "CEMENT6",  "COMPBLUE", "COMPSPAN", "COMPSTA1", "COMPSTA2", "COMPTALL", "COMPWERD", "CRATE1",
    "CRATE2",   "CRATELIT", "CRATINY",  "CRATWIDE", "DOOR1",    "DOOR3",    "DOORBLU",  "DOORBLU2", "DOORRED",
    "DOORRED2", "DOORSTOP", "DOORTRAK", "DOORYEL",  "DOORYEL2", "EXITDOOR", "EXITSIGN", "EXITSTON", "FIREBLU1",
    "FIREBLU2", "FIRELAV2", "FIRELAV3", "FIRELAVA", "FIREMAG1", "FIREMAG2", "FIREMAG3", "FIREWALA", "FIREWALB",
    "FIREWALL", "GRAY1",    "GRAY2",    "GRAY4",    "GRAY5",    "GRAY7",    "GRAYBIG",  "GRAYPOIS", "GRAYTALL",
    "GRAYVINE", "GSTFONT1", "GSTFONT2", "GSTFONT3", "GSTGARG",  "GSTLION",  "GSTONE1",  "GSTONE2",  "GSTSATYR",
    "GSTVINE1", "GSTVINE2", "ICKWALL1", "ICKWALL2", "ICKWALL3", "ICKWALL4", "ICKWALL5", "ICKWALL7", "LITE3",
    "LITE5",    "LITEBLU1", "LITEBLU4", "MARBFAC2", "MARBFAC3", "MARBFACE", "MARBLE1",  "MARBLE2",  "MARBLE3",
    "MARBLOD1", "METAL",    "METAL1",   "MIDBRN1",  "MIVINE2",  "NUKE24",   "NUKEDGE1", "NUKEPOIS", "PIPE1",
    "PIPE2",    "PIPE4",    "PIPE6",    "PLAT1",    "REDWALL",  "RoDWALL1", "ROCKRED1", "ROCKRED2", "ROCKRED3",
    "SHAWN1",   "SHAWN2",   "SHAWN3",   "SKIN2",    "SKINCUT",  "SKINEDGE", "SKINFACE", "SKINLOW",  "SKINMET1",
    "SKINMET2", "SKINSCAB", "SKINSYMB", "SKSNAKE1", "SKSNAKE2", "SKSPINE1", "SKSPINE2", "SKULWAL3", "SKULWALL",
    "SKY1",     "SKY2",     "SKY3",     "SLADPOIS", "SLADSKUL", "SLADWALL", "SP_DUDE1", "SP_DUDE2", "SP_DUDE4",
    "SP_DUDE5", "SP_FACE1", "SP_ROCK1", "SP_ROCK2", "STARBR2",  "STARG1",   "STARG2",   "STARG3",   "STARGR1",
    "STARGR2",  "STARTAN2", "STARTAN3", "STEP1",    "STEP2",    "STEP3",    "STEP4",    "STEP5",    "STEP6",
    "STEPLAD1", "STEPTOP",  "STONE",    "STONE1",   "STONE2",   "SUPPORT2", "SUPPORT3", "SW1BLUE",  "SW1BRCOM",
    "SW1BRN1",  "SW1BRN2",  "SW1BRNGN", "SW1BROWN", "SW1CMT",   "SW1COMM",  "SW1COMP",  "SW1DIRT",  "SW1EXIT",
    "SW1GARG",  "SW1GRAY",  "SWGRAY1",  "SW1GSTON", "SW1HOT",   "SW1LION",  "SW1PIPE",  "SW1SATYR", "SW1SKIN",
    "SW1SLAD",  "SW1STARG", "SWSTON1",  "SWSTON2",  "SWSTONE",  "SW1STRTN", "SW1VINE",  "SW1WOOD",  "SW2BLUE",
    "SW2BRCOM", "SW2BRN1",  "SW2BRN2",  "SW2BRNGN", "SW2BROWN", "SW2CMT",   "SW2COMM",  "SW2COMP",  "SW2DIRT",
    "SW2EXIT",  "SW2GARG",  "SW2GRAY",  "SWGRAY1",  "SW2GSTON", "SW2HOT",   "SW2LION",  "SW2PIPE",  "SW2SATYR",
    "SW2SKIN",  "SW2SLAD",  "SW2STARG", "SWSTON1",  "SWSTON2",  "SWSTONE",  "SW2STRTN", "SW2VINE",  "SW2WOOD",
    "TEKWALL1", "TEKWALL4", "WOOD1",    "WOOD3",    "WOOD4",    "WOOD5",    "WOODGARG", "MIDGRATE",
};

bool IsSupportedTexture(std::string_view name) {
    return std::find(SupportedTextureList.begin(), SupportedTextureList.end(), name) != SupportedTextureList.end();
}

std::string ReadDataField(platform::TextInput& input) {
    // Line feeds before a field belong to no field either.
    for (int c = input.PeekByte(); c == ' ' || c == '\0' || c == LineFeed; c = input.PeekByte()) input.ReadByte();
    if (input.AtEnd()) throw platform::DosError(platform::DosErrorCode::InputPastEndOfFile);

    std::string field;
    if (input.PeekByte() == Quote) {
        input.ReadByte();
        while (!input.AtEnd()) {
            char c = static_cast<char>(input.ReadByte());
            if (c == Quote) break;
            if (c != '\0') field += c;
        }
        SkipBlanks(input);
        if (input.PeekByte() == Comma) {
            input.ReadByte();
        } else if (input.PeekByte() == CarriageReturn) {
            TakeLineEnd(input);
        }
        return field;
    }

    while (!input.AtEnd()) {
        int c = input.PeekByte();
        if (c == Comma) {
            input.ReadByte();
            break;
        }
        if (c == CarriageReturn) {
            TakeLineEnd(input);
            break;
        }
        input.ReadByte();
        if (c != '\0' && c != LineFeed) field += static_cast<char>(c);
    }
    field.erase(field.find_last_not_of(' ') + 1);
    return field;
}

void FillSubstitutionTable(platform::TextInput& input, SubstitutionTable& table) {
    for (std::size_t k = 0; k < SubstitutionCount; ++k) {
        auto& entry = table.entries[k];
        entry.oldName = ReadDataField(input);
        entry.newName = ReadDataField(input);
        // An 8-byte texture field cannot hold a longer name; cutting it would
        // name a texture nobody chose, so the file is refused.
        if (entry.newName.size() > 8) {
            throw platform::FatalError(std::string(SubstitutionFileName) + " entry " + std::to_string(k + 1) +
                                       ": new name longer than 8 characters");
        }
    }
    for (auto& list : table.candidates) list.clear();
    for (std::size_t k = 0; k < SubstitutionCount; ++k) {
        const auto& oldName = table.entries[k].oldName;
        table.oldNameSupported[k] = IsSupportedTexture(oldName);
        const auto index = static_cast<std::uint16_t>(k);
        if (oldName.empty()) {
            for (auto& list : table.candidates) list.push_back(index);
        } else {
            table.candidates[static_cast<std::uint8_t>(oldName[0])].push_back(index);
        }
    }
}

void LoadSubstitutionTable(platform::Pc& pc, SubstitutionTable& table) {
    platform::TextInput input = pc.files.ReadTextFile(platform::DataFilePath(pc, SubstitutionFileName));
    FillSubstitutionTable(input, table);
}

}  // namespace vorn::importer
