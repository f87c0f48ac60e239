#include "frontend/report/RaiseToTexture.h"

#include "importer/SidedefConversion.h"
#include "platform/UpperCase.h"
#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"
#include "wad/WadWriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

namespace vorn::report {

namespace {

using Span = std::span<const std::uint8_t>;

// The entries the engine reads behind a map's marker, by their places.
constexpr std::size_t LinedefsPlace = 2, SidedefsPlace = 3, SectorsPlace = 8;

struct LinedefFields {
    static constexpr std::size_t Size = 14;
    static constexpr wad::Field Flags{4, 2}, Special{6, 2}, Tag{8, 2}, Front{10, 2}, Back{12, 2};
};
constexpr wad::Field SidedefSector{28, 2};
constexpr wad::Field SectorTag{24, 2};
constexpr int TwoSided = 4;
constexpr std::size_t NoSide = 0xFFFF;

int Number(Span record, wad::Field field) {
    return static_cast<int>(wad::DecodeLittleEndian(wad::FieldBytes(record, field)));
}

struct LineRecord {
    int flags = 0;
    std::size_t front = NoSide, back = NoSide;
};

struct SideRecord {
    std::string lower;
    std::size_t sector = 0;
};

template <typename Visit>
void Records(const platform::BinaryFile& file, const wad::WadEntry& entry, std::size_t size, Visit visit) {
    wad::ForEachRecord(file, entry.offset, entry.size, size, visit);
}

}  // namespace

RaiseToTextureSurvey SurveyRaiseToTexture(const platform::BinaryFile& file, const wad::WadDirectory& directory,
                                          std::size_t marker) {
    RaiseToTextureSurvey survey;
    const auto& entries = directory.entries;
    const auto entry = [&](std::size_t place) {
        return marker + place < entries.size() ? &entries[marker + place] : nullptr;
    };
    const wad::WadEntry* linedefs = entry(LinedefsPlace);
    const wad::WadEntry* sidedefs = entry(SidedefsPlace);
    const wad::WadEntry* sectors = entry(SectorsPlace);
    if (!linedefs || !sidedefs || !sectors) return survey;

    std::vector<LineRecord> lines;
    std::set<int> tags;
    Records(file, *linedefs, LinedefFields::Size, [&](Span record) {
        const int special = Number(record, LinedefFields::Special);
        if (special == RaiseToTextureOnce || special == RaiseToTextureAgain) {
            const int tag = Number(record, LinedefFields::Tag);
            survey.lines.push_back({.number = lines.size(), .special = special, .tag = tag});
            tags.insert(tag);
        }
        lines.push_back({.flags = Number(record, LinedefFields::Flags),
                         .front = static_cast<std::size_t>(Number(record, LinedefFields::Front)),
                         .back = static_cast<std::size_t>(Number(record, LinedefFields::Back))});
    });
    if (survey.lines.empty()) return survey;

    std::vector<SideRecord> sides;
    Records(file, *sidedefs, wad::SidedefRecord::Size, [&](Span record) {
        sides.push_back({.lower = wad::LookupName(wad::FieldBytes(record, wad::SidedefRecord::LowerTexture)),
                         .sector = static_cast<std::size_t>(Number(record, SidedefSector))});
    });
    std::map<std::size_t, RaiseToTextureSurvey::Sector> tagged;
    std::size_t number = 0;
    Records(file, *sectors, wad::SectorRecord::Size, [&](Span record) {
        const int tag = Number(record, SectorTag);
        if (tags.contains(tag)) tagged[number] = {.number = number, .tag = tag, .lowers = {}, .sideless = {}};
        ++number;
    });

    // A sector's lines are those whose front or back side stands in it.
    const auto sectorOf = [&](std::size_t side) -> std::optional<std::size_t> {
        if (side >= sides.size()) return std::nullopt;
        return sides[side].sector;
    };
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineRecord& line = lines[k];
        if (!(line.flags & TwoSided)) continue;
        std::set<std::size_t> touched;
        for (const std::size_t side : {line.front, line.back}) {
            if (const auto sector = sectorOf(side); sector && tagged.contains(*sector)) touched.insert(*sector);
        }
        for (const std::size_t sector : touched) {
            RaiseToTextureSurvey::Sector& weighed = tagged[sector];
            for (const std::size_t side : {line.front, line.back}) {
                if (side < sides.size()) {
                    weighed.lowers.push_back(sides[side].lower);
                } else if (!weighed.sideless) {
                    weighed.sideless = k;
                }
            }
        }
    }
    for (auto& [_, sector] : tagged) survey.sectors.push_back(std::move(sector));
    return survey;
}

namespace {

// One game's texture heights, as the engine finds them.
struct Game {
    const OwnTextures& own;
    const std::map<std::string, int>& shipped;  // the IWAD's, or the shipped table
    std::string zero;                           // texture 0

    std::optional<int> Height(const std::string& lookedUp) const {
        const std::string name = lookedUp.starts_with("-") ? zero : lookedUp;
        // The engine takes the first texture of the name, TEXTURE1's before TEXTURE2's.
        for (const auto* lump : {&own.texture1, &own.texture2}) {
            if (!*lump) continue;
            for (const wad::TextureDefinition& definition : **lump) {
                if (definition.name == name) return definition.Height();
            }
        }
        return doom2::TextureHeights::Of(shipped, name);
    }
};

Game MakeGame(const OwnTextures& own, const std::map<std::string, int>& shipped, const std::string& zero) {
    // A TEXTURE1 of the file's own takes the IWAD's place, its first texture as texture 0.
    if (own.texture1 && !own.texture1->empty()) return {own, shipped, own.texture1->front().name};
    return {own, shipped, zero};
}

ShortestLower Shortest(const std::vector<std::string>& names, const Game& game) {
    ShortestLower shortest;
    for (const std::string& name : names) {
        const auto height = game.Height(name);
        if (!height) return {.height = std::nullopt, .name = {}, .unknown = name};
        if (!shortest.height || *height < *shortest.height) {
            shortest.height = height;
            shortest.name = name.starts_with("-") ? "-" : name;
        }
    }
    return shortest;
}

std::vector<std::string> Imported(const doom2::DoomTwoFacts& facts, const std::vector<std::string>& names,
                                  bool protect) {
    if (!facts.substitutions) return names;
    std::vector<std::string> after;
    for (const std::string& name : names) {
        const auto padded = wad::PaddedName(name);
        std::string slot =
            importer::ApplySubstitutions(*facts.substitutions, protect, std::string(padded.begin(), padded.end()))
                .slotName;
        after.push_back(platform::UpperCaseLetters(slot.substr(0, slot.find('\0'))));
    }
    return after;
}

}  // namespace

std::vector<RaiseComparison> CompareRaiseToTexture(const RaiseToTextureSurvey& survey, const OwnTextures& own,
                                                   const doom2::DoomTwoFacts& facts) {
    const Game doom = MakeGame(own, facts.heights.doom, facts.heights.doomZero);
    const Game doomTwo = MakeGame(own, facts.heights.doomTwo, facts.heights.doomTwoZero);
    std::map<int, std::vector<RaiseToTextureSurvey::Line>> linesOfTag;
    for (const auto& line : survey.lines) linesOfTag[line.tag].push_back(line);
    std::vector<RaiseComparison> comparisons;
    for (const auto& [tag, lines] : linesOfTag) {
        std::vector<RaiseComparison> ofTag;
        for (const auto& sector : survey.sectors) {
            if (sector.tag != tag) continue;
            RaiseComparison compared{.lines = lines,
                                     .sectors = {sector.number},
                                     .sideless = sector.sideless,
                                     .doom = Shortest(sector.lowers, doom),
                                     .methodsOneTwo = Shortest(Imported(facts, sector.lowers, true), doomTwo),
                                     .methodThree = Shortest(Imported(facts, sector.lowers, false), doomTwo)};
            auto same = std::find_if(ofTag.begin(), ofTag.end(), [&](const RaiseComparison& other) {
                return !other.sideless && !compared.sideless && other.doom == compared.doom &&
                       other.doom.name == compared.doom.name && other.methodsOneTwo == compared.methodsOneTwo &&
                       other.methodsOneTwo.name == compared.methodsOneTwo.name &&
                       other.methodThree == compared.methodThree && other.methodThree.name == compared.methodThree.name;
            });
            if (same != ofTag.end()) {
                same->sectors.push_back(sector.number);
            } else {
                ofTag.push_back(std::move(compared));
            }
        }
        comparisons.insert(comparisons.end(), ofTag.begin(), ofTag.end());
    }
    return comparisons;
}

}  // namespace vorn::report
