#include "frontend/report/WadSurvey.h"

#include "wad/LittleEndian.h"
#include "wad/WadFormat.h"
#include "platform/UpperCase.h"

#include <algorithm>
#include <array>

namespace vorn::report {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Record fields the importer does not touch, in the same form as its own.
struct LinedefRecord {
    static constexpr std::size_t Size = 14;
    static constexpr wad::Field Special{6, 2};
};
constexpr wad::Field SectorTag{24, 2};
constexpr std::array MapLumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                 "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};

std::uint32_t Number(std::span<const std::uint8_t> record, wad::Field field) {
    std::string hexText;
    return wad::DecodeLittleEndian(wad::FieldBytes(record, field), hexText);
}

std::string Name(std::span<const std::uint8_t> bytes) {
    std::string name(bytes.begin(), bytes.end());
    return name.substr(0, name.find('\0'));
}

bool IsMapLump(const std::string& name) {
    return std::find(MapLumps.begin(), MapLumps.end(), name) != MapLumps.end();
}

struct Lump {
    std::string name;
    std::uint64_t offset = 0, size = 0;
};

Bytes ReadLump(const platform::BinaryFile& file, const Lump& lump) {
    Bytes bytes(static_cast<std::size_t>(lump.size));
    if (!bytes.empty()) file.ReadAt(lump.offset, bytes);
    return bytes;
}

template <typename Visit>
void ForEachRecord(const Bytes& lump, std::size_t size, Visit visit) {
    for (std::size_t at = 0; at + size <= lump.size(); at += size) visit(std::span<const std::uint8_t>(lump).subspan(at, size));
}

// The names of a TEXTURE1 or TEXTURE2 lump; a count or offset that points
// outside the lump makes it no texture list at all.
std::set<std::string> TextureListNames(const Bytes& lump, const std::string& lumpName) {
    auto number = [&](std::size_t at) -> std::uint64_t {
        if (at + 4 > lump.size()) throw NotAWad(lumpName + " is cut short");
        return Number(std::span<const std::uint8_t>(lump).subspan(at, 4), {0, 4});
    };
    std::set<std::string> names;
    const std::uint64_t count = number(0);
    if (count > lump.size() / 4) throw NotAWad(lumpName + " is cut short");
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t at = number(4 + 4 * static_cast<std::size_t>(k));
        if (at + wad::NameLength > lump.size()) throw NotAWad(lumpName + " is cut short");
        names.insert(platform::UpperCaseLetters(Name(std::span<const std::uint8_t>(lump).subspan(at, wad::NameLength))));
    }
    return names;
}

void SurveyMapLump(MapSurvey& map, const Lump& lump, const Bytes& bytes) {
    if (lump.name == "SIDEDEFS") {
        ForEachRecord(bytes, wad::SidedefRecord::Size, [&](auto record) {
            for (wad::Field slot : wad::SidedefRecord::TextureSlots) {
                const std::string name = platform::UpperCaseLetters(Name(wad::FieldBytes(record, slot)));
                if (!name.starts_with('-')) map.textures.insert(name);
            }
        });
    } else if (lump.name == "SECTORS") {
        ForEachRecord(bytes, wad::SectorRecord::Size, [&](auto record) { ++map.sectorTags[static_cast<int>(Number(record, SectorTag))]; });
    } else if (lump.name == "THINGS") {
        ForEachRecord(bytes, wad::ThingRecord::Size, [&](auto record) { ++map.thingTypes[static_cast<int>(Number(record, wad::ThingRecord::Type))]; });
    } else if (lump.name == "LINEDEFS") {
        ForEachRecord(bytes, LinedefRecord::Size, [&](auto record) { ++map.lineSpecials[static_cast<int>(Number(record, LinedefRecord::Special))]; });
    }
}

}  // namespace

WadSurvey SurveyWad(const platform::BinaryFile& file) {
    const std::uint64_t fileSize = file.Size();
    if (fileSize < wad::WadHeader::Size) throw NotAWad("shorter than a WAD header");
    std::array<std::uint8_t, wad::WadHeader::Size> header{};
    file.ReadAt(0, header);
    const std::string identification = Name(wad::FieldBytes(std::span<const std::uint8_t>(header), wad::WadHeader::Identification));
    if (identification != "PWAD" && identification != "IWAD") throw NotAWad("no PWAD or IWAD header");
    const std::uint64_t count = Number(header, wad::WadHeader::LumpCount);
    const std::uint64_t directory = Number(header, wad::WadHeader::DirectoryOffset);
    if (directory > fileSize || count > (fileSize - directory) / wad::DirectoryEntry::Size) {
        throw NotAWad("its directory lies outside the file");
    }

    std::vector<Lump> lumps;
    Bytes entries(static_cast<std::size_t>(count * wad::DirectoryEntry::Size));
    if (!entries.empty()) file.ReadAt(directory, entries);
    for (std::uint64_t k = 0; k < count; ++k) {
        auto entry = std::span<const std::uint8_t>(entries).subspan(static_cast<std::size_t>(k * wad::DirectoryEntry::Size),
                                                                   wad::DirectoryEntry::Size);
        Lump lump{Name(wad::FieldBytes(entry, wad::DirectoryEntry::LumpName)), Number(entry, wad::DirectoryEntry::LumpOffset),
                  Number(entry, wad::DirectoryEntry::LumpSize)};
        if (lump.offset > fileSize || lump.size > fileSize - lump.offset) {
            throw NotAWad("lump " + lump.name + " runs past the end of the file");
        }
        lumps.push_back(lump);
    }

    WadSurvey survey;
    for (const Lump& lump : lumps) survey.lumpNames.push_back(lump.name);
    for (std::size_t k = 0; k < lumps.size(); ++k) {
        const Lump& lump = lumps[k];
        if (lump.name == "TEXTURE1") survey.texture1 = TextureListNames(ReadLump(file, lump), lump.name);
        if (lump.name == "TEXTURE2") survey.texture2 = TextureListNames(ReadLump(file, lump), lump.name);
        // A map is a marker followed by its THINGS lump; its lumps run to the first other name.
        if (k + 1 < lumps.size() && lumps[k + 1].name == "THINGS" && !IsMapLump(lump.name)) {
            MapSurvey map;
            map.marker = lump.name;
            map.directoryIndex = k;
            for (std::size_t j = k + 1; j < lumps.size() && IsMapLump(lumps[j].name); ++j) {
                SurveyMapLump(map, lumps[j], ReadLump(file, lumps[j]));
            }
            survey.maps.push_back(std::move(map));
        }
    }
    return survey;
}

}  // namespace vorn::report
