/*
 * Finds the sectors whose floors rise by the shortest lower texture and works out that rise for
 * both games. SurveyRaiseToTexture reads the lumps in a fixed order: lines for their tags, sectors
 * for those tags, sides, then the lines again to join sides to sectors. CompareRaiseToTexture
 * needs no file: it runs the gathered names through each game's heights, for DOOM II after
 * renaming them as the importer would. RaiseToTextureSurveys sits in front of the reading and
 * hands maps with the same lumps one shared result.
 */
#include "frontend/report/RaiseToTexture.h"

#include "importer/SidedefConversion.h"
#include "platform/UpperCase.h"
#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

namespace vorn::report {

namespace {

using Span = std::span<const std::uint8_t>;

// The entries the engine reads behind a map's marker, by their places.
constexpr std::size_t LinedefsPlace = 2, SidedefsPlace = 3, SectorsPlace = 8;

using wad::LinedefRecord;

int Number(Span record, wad::Field field) {
    return static_cast<int>(wad::DecodeLittleEndian(wad::FieldBytes(record, field)));
}

// The sides and sectors a 16-bit number can name; 0xFFFF names no side.
constexpr std::size_t Addressable = 0xFFFF;
// At most this many (sector, lower texture) pairs are weighed.
constexpr std::size_t WeighedPairs = 1 << 18;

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

    std::size_t number = 0;
    Records(file, *linedefs, LinedefRecord::Size, [&](Span record) {
        const int special = Number(record, LinedefRecord::Special);
        if (special == RaiseToTextureOnce || special == RaiseToTextureAgain) {
            const int tag = Number(record, LinedefRecord::Tag);
            // The count goes on past the kept lines: 20 lines of tag 5 leave 16 in `lines` and 20
            // in linesOfTag, which the report needs for its "more".
            if (++survey.linesOfTag[tag] <= RaiseToTextureSurvey::KeptLines) {
                survey.lines.push_back({.number = number, .special = special, .tag = tag});
            }
        }
        ++number;
    });
    if (survey.lines.empty()) return survey;

    std::map<std::size_t, RaiseToTextureSurvey::Sector> tagged;
    number = 0;
    Records(file, *sectors, wad::SectorRecord::Size, [&](Span record) {
        const int tag = Number(record, wad::SectorRecord::Tag);
        // linesOfTag holds only tags of the two specials, so sectors out of their reach are never
        // stored.
        if (number < Addressable && survey.linesOfTag.contains(tag)) {
            tagged[number] = {.number = number, .tag = tag, .lowers = {}, .sideless = {}};
        }
        ++number;
    });
    std::vector<SideRecord> sides;
    Records(file, *sidedefs, wad::SidedefRecord::Size, [&](Span record) {
        // Stopping at 65535 sides keeps the last index at 65534, so the no-side number 0xFFFF
        // fails every `side < sides.size()` test below.
        if (sides.size() >= Addressable) return;
        sides.push_back({.lower = wad::LookupName(wad::FieldBytes(record, wad::SidedefRecord::LowerTexture)),
                         .sector = static_cast<std::size_t>(Number(record, wad::SidedefRecord::Sector))});
    });

    // A sector's lines are those whose front or back side stands in it.
    std::size_t weighed = 0;
    number = 0;
    Records(file, *linedefs, LinedefRecord::Size, [&](Span record) {
        // Counted before the flag test, so one-sided lines keep their place in the numbering.
        const std::size_t line = number++;
        if (!(Number(record, LinedefRecord::Flags) & LinedefRecord::TwoSidedFlag)) return;
        const std::size_t front = static_cast<std::size_t>(Number(record, LinedefRecord::FrontSide));
        const std::size_t back = static_cast<std::size_t>(Number(record, LinedefRecord::BackSide));
        // A set, so a line with both sides in one sector is weighed once for it.
        std::set<std::size_t> touched;
        for (const std::size_t side : {front, back}) {
            if (side < sides.size() && tagged.contains(sides[side].sector)) touched.insert(sides[side].sector);
        }
        for (const std::size_t sector : touched) {
            RaiseToTextureSurvey::Sector& around = tagged[sector];
            // For a line between tagged sectors 3 and 4, both lower textures go into both sectors'
            // sets.
            for (const std::size_t side : {front, back}) {
                if (side >= sides.size()) {
                    if (!around.sideless) around.sideless = line;
                } else if (weighed >= WeighedPairs) {
                    // The limit holds for the whole map, and the mark falls on all its sectors:
                    // CompareRaiseToTexture copies it into each comparison.
                    survey.tooMany = true;
                } else if (around.lowers.insert(sides[side].lower).second) {
                    // Names already in the sector's set cost nothing, so a big room with one
                    // texture throughout counts as 1.
                    ++weighed;
                }
            }
        }
    });
    for (auto& [_, sector] : tagged) survey.sectors.push_back(std::move(sector));
    return survey;
}

std::shared_ptr<const RaiseToTextureSurvey> RaiseToTextureSurveys::Of(const platform::BinaryFile& file,
                                                                      const wad::WadDirectory& directory,
                                                                      std::size_t marker) {
    std::vector<std::uint64_t> key;
    // The key is where the lumps lie and how long they are, not the marker, so maps whose entries
    // point at the same bytes share a survey. It says nothing of which file, so one object serves
    // one WAD.
    for (const std::size_t place : {LinedefsPlace, SidedefsPlace, SectorsPlace}) {
        if (marker + place < directory.entries.size()) {
            key.push_back(directory.entries[marker + place].offset);
            key.push_back(directory.entries[marker + place].size);
        }
    }
    auto& survey = made[key];
    // A new key starts as null. If the reading throws, it stays null and a later call for it reads
    // again.
    if (!survey) survey = std::make_shared<const RaiseToTextureSurvey>(SurveyRaiseToTexture(file, directory, marker));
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
        // One unknown height voids the result, since it might be the least: 64, unknown, 128 gives
        // no height and the unknown name.
        if (!height) return {.height = std::nullopt, .name = {}, .unknown = name};
        // Strictly less, so of equal heights the first name stays. An empty list leaves no height
        // and nothing unknown, which means no two-sided line.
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
        // Upper case again, as Game::Height compares names exactly. Two names may become one; a
        // repeat cannot change the least height.
        after.push_back(platform::UpperCaseLetters(importer::ImportedSlotName(*facts.substitutions, protect, name)));
    }
    return after;
}

}  // namespace

std::vector<RaiseComparison> CompareRaiseToTexture(const RaiseToTextureSurvey& survey, const OwnTextures& own,
                                                   const doom2::DoomTwoFacts& facts) {
    // The file's own textures go into both games, so a name found among them has the same height
    // in each.
    const Game doom = MakeGame(own, facts.heights.doom, facts.heights.doomZero);
    const Game doomTwo = MakeGame(own, facts.heights.doomTwo, facts.heights.doomTwoZero);
    std::map<int, std::vector<RaiseToTextureSurvey::Line>> linesOfTag;
    for (const auto& line : survey.lines) linesOfTag[line.tag].push_back(line);
    std::vector<RaiseComparison> comparisons;
    for (const auto& [tag, lines] : linesOfTag) {
        std::vector<RaiseComparison> ofTag;
        for (const auto& sector : survey.sectors) {
            if (sector.tag != tag) continue;
            const std::vector<std::string> lowers(sector.lowers.begin(), sector.lowers.end());
            // `lowers` are the names as the map holds them; the import's renaming is applied for
            // DOOM II alone, with protection for methods 1 and 2 and without it for method 3.
            RaiseComparison compared{.lines = lines,
                                     .lineCount = survey.linesOfTag.at(tag),
                                     .sectors = {sector.number},
                                     .sideless = sector.sideless,
                                     .tooMany = survey.tooMany,
                                     .doom = Shortest(lowers, doom),
                                     .methodsOneTwo = Shortest(Imported(facts, lowers, true), doomTwo),
                                     .methodThree = Shortest(Imported(facts, lowers, false), doomTwo)};
            // Sectors 4 and 7 of one tag with equal outcomes become a single comparison listing
            // both. A sector with a sideless line stays on its own, since the report names that
            // line.
            auto same = std::find_if(ofTag.begin(), ofTag.end(), [&](const RaiseComparison& other) {
                return !other.sideless && !compared.sideless && !compared.tooMany && other.doom == compared.doom &&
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
