#include "frontend/report/PlaysAsInDoom.h"

#include "frame/WordWrap.h"
#include "frontend/doom2/SafeText.h"
#include "frontend/report/ConversionReport.h"
#include "importer/ThingConversion.h"

#include <algorithm>

namespace vorn::report {

namespace {

void AddText(std::vector<std::string>& lines, const std::string& head, const std::string& text) {
    // Continuations stand under the first word, as the report's other entries do.
    const std::size_t indent = std::clamp<std::size_t>(head.empty() ? 0 : head.size() + 1, 4, 16);
    frame::AddWrapped(lines, head, frame::Words(text), ReportWidth, indent);
}

template <typename Item, typename Text>
std::string Listed(const std::vector<Item>& items, Text text) {
    std::string listed;
    for (const Item& item : items) listed += (listed.empty() ? "" : ", ") + text(item);
    return listed;
}

std::string HeightText(const ShortestLower& shortest) {
    if (!shortest.height) return "nothing";
    return std::to_string(*shortest.height) + " (" +
           (shortest.name == "-" ? std::string("\"-\", texture 0") : SafeText(shortest.name)) + ")";
}

std::string Outcome(const RaiseComparison& c) {
    if (c.tooMany) return "cannot be told: more lower textures stand around the sectors than the report weighs";
    if (c.sideless) {
        return "cannot be told: linedef " + std::to_string(*c.sideless) +
               " is two-sided without a back side, and the engine reads a side that is not there";
    }
    for (const auto& [shortest, game] :
         {std::pair{&c.doom, "DOOM"}, std::pair{&c.methodsOneTwo, "DOOM II"}, std::pair{&c.methodThree, "DOOM II"}}) {
        if (shortest->Unknown()) {
            // An all-NUL name is one too.
            const std::string name = shortest->unknown.empty() ? "(blank name)" : SafeText(shortest->unknown);
            return "cannot be told: the height of " + name + " in " + game + " is not known";
        }
    }
    if (c.methodsOneTwo == c.methodThree && c.methodsOneTwo.name == c.methodThree.name) {
        return HeightText(c.doom) + " in DOOM, " + HeightText(c.methodsOneTwo) + " in DOOM II under every method";
    }
    return HeightText(c.doom) + " in DOOM; in DOOM II " + HeightText(c.methodsOneTwo) + " under methods 1, 2 and " +
           HeightText(c.methodThree) + " under method 3";
}

std::string FloorText(const RaiseComparison& c) {
    std::vector<int> specials;
    for (const auto& line : c.lines) {
        if (std::find(specials.begin(), specials.end(), line.special) == specials.end())
            specials.push_back(line.special);
    }
    std::sort(specials.begin(), specials.end());
    const bool oneLine = c.lineCount == 1, oneSector = c.sectors.size() == 1;
    const std::string more =
        c.lineCount > c.lines.size() ? " and " + std::to_string(c.lineCount - c.lines.size()) + " more" : "";
    return std::string(oneLine ? "linedef " : "linedefs ") +
           Listed(c.lines, [](const auto& line) { return std::to_string(line.number); }) + more +
           (specials.size() == 1 ? " (special " : " (specials ") +
           Listed(specials, [](int special) { return std::to_string(special); }) + ", tag " +
           std::to_string(c.lines.front().tag) + (oneLine ? ") raises " : ") raise ") +
           (oneSector ? "sector " : "sectors ") +
           Listed(c.sectors, [](std::size_t sector) { return std::to_string(sector); }) +
           (oneSector ? " by its" : " by their") + " shortest lower texture: " + Outcome(c);
}

// The things of a map that methods 2 and 3 can convert, whichever the thing dialogue selects.
std::uint64_t ConvertibleThings(const MapSurvey& map) {
    std::uint64_t count = 0;
    for (const auto& [type, things] : map.thingTypes) {
        const importer::ThingKind* kind = importer::FindThingKind(static_cast<std::uint32_t>(type));
        if (kind && kind->replacement != importer::NoReplacement) count += static_cast<std::uint64_t>(things);
    }
    return count;
}

}  // namespace

std::vector<std::string> PlayAgainstDoom(const WadSurvey& survey, const doom2::DoomTwoFacts& facts,
                                         const std::vector<PlayedMap>& maps) {
    std::vector<std::string> lines;
    std::vector<std::string> asInDoom, converted;
    for (const PlayedMap& played : maps) {
        const MapSurvey& map = survey.maps[played.index];
        bool differs = false;
        const std::vector<RaiseComparison> floors =
            map.raiseToTexture ? CompareRaiseToTexture(*map.raiseToTexture, {survey.texture1, survey.texture2}, facts)
                               : std::vector<RaiseComparison>{};
        for (const RaiseComparison& c : floors) {
            if (!c.Differs()) continue;
            AddText(lines, "  " + played.place + ":", FloorText(c));
            differs = differs || c.DiffersUnderMethodOne();
        }
        if (const std::uint64_t things = ConvertibleThings(map); things > 0) {
            converted.push_back(std::to_string(things) + " on " + played.place);
        }
        if (played.bossAsInDoom && !differs) asInDoom.push_back(played.place);
    }
    if (!converted.empty()) {
        AddText(lines, " ",
                "methods 2 and 3 convert things, and a converted thing plays otherwise than in DOOM: up to " +
                    Listed(converted, [](const std::string& text) { return text; }));
    }
    if (!asInDoom.empty()) {
        const bool every = asInDoom.size() > 1 && asInDoom.size() == survey.maps.size();
        AddText(lines, " ",
                "under method 1 " +
                    (every ? std::string("every map plays")
                           : Listed(asInDoom, [](const std::string& text) { return text; }) +
                                 (asInDoom.size() == 1 ? " plays" : " play")) +
                    " as in DOOM, as far as the demo proof reaches: the paths its demos walk, the first level of a "
                    "game, single player, one engine");
    }
    return lines;
}

}  // namespace vorn::report
