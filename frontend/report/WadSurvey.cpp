#include "frontend/report/WadSurvey.h"

#include "platform/UpperCase.h"
#include "wad/LittleEndian.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>
#include <unordered_set>

namespace vorn::report {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Span = std::span<const std::uint8_t>;

// Every read is at most this many bytes, so that memory stays the same
// whatever size a lump claims.
constexpr std::size_t BlockBytes = 64 * 1024;

// Record fields the importer does not touch, in the same form as its own.
struct LinedefRecord {
    static constexpr std::size_t Size = 14;
    static constexpr wad::Field Special{6, 2};
};
constexpr wad::Field SectorCeilingFlat{12, wad::NameLength};
constexpr wad::Field SectorSpecial{22, 2};
constexpr wad::Field SectorTag{24, 2};
constexpr std::array MapLumps = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                 "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

std::uint32_t Number(Span record, wad::Field field) { return wad::DecodeLittleEndian(wad::FieldBytes(record, field)); }

std::string Name(Span bytes) {
    std::string name(bytes.begin(), bytes.end());
    return name.substr(0, name.find('\0'));
}

bool IsMapLump(const std::string& name) { return std::find(MapLumps.begin(), MapLumps.end(), name) != MapLumps.end(); }

struct Lump {
    std::string name;
    std::uint64_t offset = 0, size = 0;
};

// A lump read through one block-sized window: Bytes(at, n) for n up to BlockBytes.
class LumpWindow {
public:
    LumpWindow(const platform::BinaryFile& file, const Lump& lump) : file(file), lump(lump) {}
    std::uint64_t Size() const { return lump.size; }
    // The n bytes at `at`; raises NotAWad when they run past the lump.
    Span Bytes(std::uint64_t at, std::size_t n, const char* what) {
        if (at > lump.size || n > lump.size - at) throw NotAWad(lump.name + " is cut short (" + what + ")");
        if (at < start || at + n > start + block.size()) {
            start = at;
            block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(BlockBytes, lump.size - at)));
            file.ReadAt(lump.offset + at, block);
        }
        return Span(block).subspan(static_cast<std::size_t>(at - start), n);
    }
    std::uint32_t Number32(std::uint64_t at, const char* what) { return Number(Bytes(at, 4, what), {0, 4}); }

private:
    const platform::BinaryFile& file;
    Lump lump;
    std::uint64_t start = 0;
    std::vector<std::uint8_t> block;
};

// Visits the lump's whole records, read a block at a time.
template <typename Visit>
void ForEachRecord(const platform::BinaryFile& file, const Lump& lump, std::size_t size, Visit visit) {
    const std::size_t perBlock = BlockBytes / size * size;
    Bytes block;
    const std::uint64_t whole = lump.size / size * size;
    for (std::uint64_t at = 0; at < whole; at += perBlock) {
        block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(perBlock, whole - at)));
        file.ReadAt(lump.offset + at, block);
        for (std::size_t k = 0; k < block.size(); k += size) visit(Span(block).subspan(k, size));
    }
}

// A TEXTURE1 or TEXTURE2 lump; a count or offset that points outside the
// lump makes it no texture list at all, as it stops the engine's own reading.
TextureLump ReadTextureLump(const platform::BinaryFile& file, const Lump& lump) {
    LumpWindow offsets(file, lump), definitions(file, lump);
    TextureLump result;
    const std::uint64_t count = offsets.Number32(0, "its count");
    if (count > lump.size / 4) throw NotAWad(lump.name + " is cut short (its count)");
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t at = offsets.Number32(4 + 4 * k, "its offsets");
        TextureDefinition definition;
        const Span head = definitions.Bytes(at, wad::TextureRecord::Size, "a definition");
        definition.name = wad::LookupName(wad::FieldBytes(head, wad::TextureRecord::Name));
        const std::uint32_t patches = Number(head, wad::TextureRecord::PatchCount);
        for (std::uint32_t p = 0; p < patches; ++p) {
            const std::uint64_t patchAt = at + wad::TextureRecord::Size + wad::PatchRecord::Size * p;
            definition.patches.push_back(
                Number(definitions.Bytes(patchAt, wad::PatchRecord::Size, "a patch list"), wad::PatchRecord::Patch));
        }
        result.definitions.push_back(std::move(definition));
    }
    return result;
}

std::vector<std::string> ReadPatchNames(const platform::BinaryFile& file, const Lump& lump) {
    LumpWindow window(file, lump);
    const std::uint64_t count = window.Number32(0, "its count");
    if (count > (lump.size - 4) / wad::NameLength) throw NotAWad(lump.name + " is cut short (its count)");
    std::vector<std::string> names;
    for (std::uint64_t k = 0; k < count; ++k) {
        names.push_back(wad::LookupName(window.Bytes(4 + wad::NameLength * k, wad::NameLength, "its names")));
    }
    return names;
}

// The distinct names of a lump's records: a map names few names many times
// over, so each 8-byte field is looked up by its bytes and made a name once.
class NameFields {
public:
    // A wall texture "-" names none; a flat has no such name.
    NameFields(std::set<std::string>& names, bool dashNamesNone) : names(names), dashNamesNone(dashNamesNone) {}
    void Add(Span field) {
        std::uint64_t key = 0;
        std::memcpy(&key, field.data(), sizeof key);
        if (seen.insert(key).second) {
            const std::string name = wad::LookupName(field);
            if (!dashNamesNone || !name.starts_with('-')) names.insert(name);
        }
    }

private:
    std::set<std::string>& names;
    bool dashNamesNone;
    std::unordered_set<std::uint64_t> seen;
};

// What one map lump adds to its map's survey.
MapSurvey SurveyMapLump(const platform::BinaryFile& file, const Lump& lump) {
    MapSurvey part;
    if (lump.name == "SIDEDEFS") {
        NameFields textures(part.textures, true);
        ForEachRecord(file, lump, wad::SidedefRecord::Size, [&](Span record) {
            for (wad::Field slot : wad::SidedefRecord::TextureSlots) textures.Add(wad::FieldBytes(record, slot));
        });
    } else if (lump.name == "SECTORS") {
        NameFields flats(part.flats, false);
        ForEachRecord(file, lump, wad::SectorRecord::Size, [&](Span record) {
            flats.Add(wad::FieldBytes(record, wad::SectorRecord::FloorFlat));
            flats.Add(wad::FieldBytes(record, SectorCeilingFlat));
            ++part.sectorTags[static_cast<int>(Number(record, SectorTag))];
            ++part.sectorSpecials[static_cast<int>(Number(record, SectorSpecial))];
        });
    } else if (lump.name == "THINGS") {
        ForEachRecord(file, lump, wad::ThingRecord::Size, [&](Span record) {
            ++part.thingTypes[static_cast<int>(Number(record, wad::ThingRecord::Type))];
        });
    } else if (lump.name == "LINEDEFS") {
        ForEachRecord(file, lump, LinedefRecord::Size, [&](Span record) {
            ++part.lineSpecials[static_cast<int>(Number(record, LinedefRecord::Special))];
        });
    }
    return part;
}

void AddCounts(std::map<int, int>& to, const std::map<int, int>& from) {
    for (const auto& [key, count] : from) to[key] += count;
}

void AddPart(MapSurvey& map, const MapSurvey& part) {
    map.textures.insert(part.textures.begin(), part.textures.end());
    map.flats.insert(part.flats.begin(), part.flats.end());
    AddCounts(map.sectorTags, part.sectorTags);
    AddCounts(map.sectorSpecials, part.sectorSpecials);
    AddCounts(map.thingTypes, part.thingTypes);
    AddCounts(map.lineSpecials, part.lineSpecials);
}

bool OpensFlats(const std::string& name) { return name == "F_START" || name == "FF_START"; }
bool ClosesFlats(const std::string& name) { return name == "F_END" || name == "FF_END"; }

}  // namespace

WadSurvey SurveyWad(const platform::BinaryFile& file) {
    const std::uint64_t fileSize = file.Size();
    if (fileSize < wad::WadHeader::Size) throw NotAWad("shorter than a WAD header");
    std::array<std::uint8_t, wad::WadHeader::Size> header{};
    file.ReadAt(0, header);
    const std::string identification = Name(wad::FieldBytes(Span(header), wad::WadHeader::Identification));
    if (identification != "PWAD" && identification != "IWAD") throw NotAWad("no PWAD or IWAD header");
    const std::uint64_t count = Number(header, wad::WadHeader::LumpCount);
    const std::uint64_t directory = Number(header, wad::WadHeader::DirectoryOffset);
    if (directory > fileSize || count > (fileSize - directory) / wad::DirectoryEntry::Size) {
        throw NotAWad("its directory lies outside the file");
    }

    WadSurvey survey;
    survey.iwad = identification == "IWAD";
    std::vector<Lump> lumps;
    ForEachRecord(
        file, {"directory", directory, count * wad::DirectoryEntry::Size}, wad::DirectoryEntry::Size, [&](Span entry) {
            Lump lump{Name(wad::FieldBytes(entry, wad::DirectoryEntry::LumpName)),
                      Number(entry, wad::DirectoryEntry::LumpOffset), Number(entry, wad::DirectoryEntry::LumpSize)};
            if (lump.offset > fileSize || lump.size > fileSize - lump.offset) {
                throw NotAWad("lump " + lump.name + " runs past the end of the file");
            }
            lumps.push_back(lump);
        });

    std::optional<Lump> texture1, texture2, patchNames;
    bool inFlats = false;
    for (const Lump& lump : lumps) {
        survey.lumpNames.push_back(lump.name);
        const std::string upper = platform::UpperCaseLetters(lump.name);
        survey.lumpNameSet.insert(upper);
        if (lump.name == "TEXTURE1") texture1 = lump;
        if (lump.name == "TEXTURE2") texture2 = lump;
        if (lump.name == "PNAMES") patchNames = lump;
        // The engine finds these markers by name, whatever their case.
        if (upper == "F_START") survey.ownFlatStart = true;
        if (upper == "S_START" || upper == "S_END") survey.ownSpriteMarkers = true;
        if (OpensFlats(lump.name)) {
            inFlats = true;
        } else if (ClosesFlats(lump.name)) {
            inFlats = false;
        } else if (inFlats && lump.size > 0) {
            survey.flats.insert(upper);
        }
    }
    if (texture1) survey.texture1 = ReadTextureLump(file, *texture1);
    if (texture2) survey.texture2 = ReadTextureLump(file, *texture2);
    if (patchNames) survey.patchNames = ReadPatchNames(file, *patchNames);

    // Entries that share a lump (offset and size) are read once.
    std::map<std::tuple<std::string, std::uint64_t, std::uint64_t>, MapSurvey> surveyed;
    for (std::size_t k = 0; k < lumps.size(); ++k) {
        // A map is a marker followed by its THINGS lump; its lumps run to the first other name.
        if (k + 1 >= lumps.size() || lumps[k + 1].name != "THINGS" || IsMapLump(lumps[k].name)) continue;
        MapSurvey map;
        map.marker = lumps[k].name;
        map.directoryIndex = k;
        for (std::size_t j = k + 1; j < lumps.size() && IsMapLump(lumps[j].name); ++j) {
            const Lump& lump = lumps[j];
            const auto key = std::make_tuple(lump.name, lump.offset, lump.size);
            auto found = surveyed.find(key);
            if (found == surveyed.end()) found = surveyed.emplace(key, SurveyMapLump(file, lump)).first;
            AddPart(map, found->second);
        }
        survey.maps.push_back(std::move(map));
    }
    return survey;
}

}  // namespace vorn::report
