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
