#include "frontend/report/WadSurvey.h"

#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/Maps.h"
#include "wad/WadFormat.h"

#include <tuple>

namespace vorn::report {

namespace {

using Span = std::span<const std::uint8_t>;

// Without a PNAMES of the file's own the indexes are DOOM II's, which the
// report cannot see: any index is taken.
constexpr std::size_t UncheckedPatchNames = 0x10000;

int Number(Span record, wad::Field field) {
    return static_cast<int>(wad::DecodeLittleEndian(wad::FieldBytes(record, field)));
}

// What one map lump adds to its map's survey.
MapSurvey SurveyMapLump(const platform::BinaryFile& file, const wad::WadEntry& lump) {
    MapSurvey part;
    auto each = [&](std::size_t size, auto visit) { wad::ForEachRecord(file, lump.offset, lump.size, size, visit); };
    if (lump.name == "SIDEDEFS") {
        part.textures = wad::SidedefTextureNames(file, lump);
    } else if (lump.name == "SECTORS") {
        wad::DistinctNames flats(part.flats, false);
        each(wad::SectorRecord::Size, [&](Span record) {
            flats.Add(wad::FieldBytes(record, wad::SectorRecord::FloorFlat));
            flats.Add(wad::FieldBytes(record, wad::SectorRecord::CeilingFlat));
            ++part.sectorTags[Number(record, wad::SectorRecord::Tag)];
            ++part.sectorSpecials[Number(record, wad::SectorRecord::Special)];
        });
    } else if (lump.name == "THINGS") {
        each(wad::ThingRecord::Size, [&](Span record) {
            const int type = Number(record, wad::ThingRecord::Type);
            ++part.thingTypes[type];
            part.thingFlags[static_cast<std::int16_t>(type)] |= Number(record, wad::ThingRecord::Flags);
        });
    } else if (lump.name == "LINEDEFS") {
        each(wad::LinedefRecord::Size,
             [&](Span record) { ++part.lineSpecials[Number(record, wad::LinedefRecord::Special)]; });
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
    for (const auto& [type, flags] : part.thingFlags) map.thingFlags[type] |= flags;
    AddCounts(map.lineSpecials, part.lineSpecials);
}

// The file's own TEXTURE1, TEXTURE2 and PNAMES, read as the merge reads them.
void ReadTextureLumps(const platform::BinaryFile& file, WadSurvey& survey) {
    auto lump = [&](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
        const auto at = wad::LastEntryNamed(survey.directory, name);
        if (!at) return std::nullopt;
        return wad::ReadLump(file, survey.directory.entries[*at]);
    };
    if (const auto names = lump("PNAMES")) survey.patchNames = wad::ReadPatchNames(*names);
    const std::size_t patchNameCount = survey.patchNames ? survey.patchNames->size() : UncheckedPatchNames;
    if (const auto bytes = lump("TEXTURE1")) survey.texture1 = wad::ReadTextureLump(*bytes, "TEXTURE1", patchNameCount);
    if (const auto bytes = lump("TEXTURE2")) survey.texture2 = wad::ReadTextureLump(*bytes, "TEXTURE2", patchNameCount);
}

}  // namespace

WadSurvey SurveyWad(const platform::BinaryFile& file) {
    WadSurvey survey;
    survey.directory = wad::ReadWadDirectory(file);
    survey.iwad = survey.directory.IsIwad();
    const std::vector<wad::WadEntry>& entries = survey.directory.entries;

    for (const wad::WadEntry& entry : entries) survey.lumpNameSet.insert(entry.name);
    survey.ranges = doom2::ReadLumpRanges(survey.directory);
    ReadTextureLumps(file, survey);

    // Entries that share a lump (offset and size) are read once.
    std::map<std::tuple<std::string, std::uint64_t, std::uint64_t>, MapSurvey> surveyed;
    RaiseToTextureSurveys raising;
    for (const wad::MapEntries& found : wad::FindMaps(survey.directory)) {
        MapSurvey map;
        map.marker = wad::StoredName(entries[found.marker]);
        map.directoryIndex = found.marker;
        for (const std::size_t j : found.lumps) {
            const wad::WadEntry& lump = entries[j];
            const auto key = std::make_tuple(lump.name, lump.offset, lump.size);
            auto part = surveyed.find(key);
            if (part == surveyed.end()) part = surveyed.emplace(key, SurveyMapLump(file, lump)).first;
            AddPart(map, part->second);
        }
        if (map.lineSpecials.contains(RaiseToTextureOnce) || map.lineSpecials.contains(RaiseToTextureAgain))
            map.raiseToTexture = raising.Of(file, survey.directory, found.marker);
        survey.maps.push_back(std::move(map));
    }
    return survey;
}

}  // namespace vorn::report
