/*
 * Turns the comparison of rising floors and the counts of convertible things into report entries.
 * For each played map, the floors that differ get their entries at once, while its things are
 * gathered for one entry covering all the maps. A map joins the closing list of those that play as
 * in DOOM only if its boss deaths agree and no floor differs under method 1. The helpers build
 * plain strings, and AddReportText wraps them into lines.
 */
#include "frontend/report/PlaysAsInDoom.h"

#include "frame/WordWrap.h"
#include "frontend/doom2/SafeText.h"
#include "frontend/doom2/ThingKinds.h"
#include "frontend/report/ConversionReport.h"
#include "importer/ThingConversion.h"

#include <algorithm>

namespace vorn::report {

namespace {

template <typename Item, typename Text>
std::string Listed(const std::vector<Item>& items, Text text) {
    std::string listed;
    for (const Item& item : items) listed += (listed.empty() ? "" : ", ") + text(item);
    return listed;
}

// Expects a height that is known or truly absent: Outcome turns away unknown names first, since
// here they would read as "nothing".
std::string HeightText(const ShortestLower& shortest) {
    if (!shortest.height) return "nothing";
    return std::to_string(*shortest.height) + " (" +
           (shortest.name == "-" ? std::string("\"-\", texture 0") : SafeText(shortest.name)) + ")";
}

std::string Outcome(const RaiseComparison& c) {
    // The reasons for not telling come before any height is worded, as each makes the weighed
    // heights unfit to compare: some textures were left out, or a side has no record to read.
    if (c.tooMany) return "cannot be told: more lower textures stand around the sectors than the report weighs";
    if (c.sideless) {
        return "cannot be told: linedef " + std::to_string(*c.sideless) +
               " is two-sided without a back side, and the engine reads a side that is not there";
    }
    // DOOM is asked first, so a name unknown in both games is reported against DOOM. Only the
    // first unknown name found is told.
    for (const auto& [shortest, game] :
         {std::pair{&c.doom, "DOOM"}, std::pair{&c.methodsOneTwo, "DOOM II"}, std::pair{&c.methodThree, "DOOM II"}}) {
        if (shortest->Unknown()) {
            // An all-NUL name is one too.
            const std::string name = shortest->unknown.empty() ? "(blank name)" : SafeText(shortest->unknown);
            return "cannot be told: the height of " + name + " in " + game + " is not known";
        }
    }
    // Equality of ShortestLower passes over the name, so it is compared here too: equal heights
    // from two different textures are still worded method by method.
    if (c.methodsOneTwo == c.methodThree && c.methodsOneTwo.name == c.methodThree.name) {
        return HeightText(c.doom) + " in DOOM, " + HeightText(c.methodsOneTwo) + " in DOOM II under every method";
    }
    return HeightText(c.doom) + " in DOOM; in DOOM II " + HeightText(c.methodsOneTwo) + " under methods 1, 2 and " +
           HeightText(c.methodThree) + " under method 3";
}

std::string FloorText(const RaiseComparison& c) {
    // Gathered from the kept lines only, each special once, so a tag worked by both kinds of line
    // reads "specials 30, 96".
    std::vector<int> specials;
    for (const auto& line : c.lines) {
        if (std::find(specials.begin(), specials.end(), line.special) == specials.end())
            specials.push_back(line.special);
    }
    std::sort(specials.begin(), specials.end());
    const bool oneLine = c.lineCount == 1, oneSector = c.sectors.size() == 1;
    // lineCount covers lines the survey did not keep: 20 lines with 16 kept end in "and 4 more".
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

// The maps whose converted things the section names one by one; the rest it counts.
constexpr std::size_t NamedThingMaps = 3;

// A kind of thing of a map that methods 2 and 3 convert, and its things.
struct ConvertedKind {
    int from = 0, to = 0;
    std::uint64_t count = 0;
};

// By kind, most first and then by type, as the counts of an import order
// them: all the thing dialogue can select, what its choice 3 with index 1 converts.
std::vector<ConvertedKind> ConvertibleKinds(const MapSurvey& map) {
    std::vector<ConvertedKind> kinds;
    for (const auto& [type, things] : map.thingTypes) {
        const importer::ThingKind* kind = importer::FindThingKind(static_cast<std::uint32_t>(type));
        // Types the importer's table lacks, or lists without a replacement, drop out, so a map may
        // yield no kinds at all.
        if (kind && kind->replacement != importer::NoReplacement)
            kinds.push_back({type, kind->replacement, static_cast<std::uint64_t>(things)});
    }
    // Stable, so kinds with equal counts keep the order thingTypes gave them.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const ConvertedKind& a, const ConvertedKind& b) { return a.count > b.count; });
    return kinds;
}

// The words for a map's converted things, by kind.
std::string KindsText(const std::string& place, const std::vector<ConvertedKind>& kinds) {
    std::vector<std::string> items;
    for (const ConvertedKind& kind : kinds) items.push_back(doom2::ThingChangeWords(kind.from, kind.to, kind.count));
    return place + " up to " + frame::ListedWithAnd(items);
}

// The section's entry on converted things: the first maps' by kind, the others counted.
std::string ThingsText(const std::vector<std::string>& named, std::uint64_t moreMaps, std::uint64_t moreThings) {
    std::string text =
        "methods 2 and 3 convert the things chosen at VORNPWI's thing prompt (all of them at its "
        "choice 3 with index 1), and a converted thing plays otherwise than in DOOM: ";
    for (std::size_t k = 0; k < named.size(); ++k) text += (k == 0 ? "" : "; ") + named[k];
    if (moreMaps > 0) {
        text += "; and " + std::to_string(moreMaps) + (moreMaps == 1 ? " more map" : " more maps") + ", up to " +
                std::to_string(moreThings) + (moreThings == 1 ? " thing" : " things");
    }
    return text;
}

}  // namespace

std::vector<std::string> PlayAgainstDoom(const WadSurvey& survey, const doom2::DoomTwoFacts& facts,
                                         const std::vector<PlayedMap>& maps) {
    std::vector<std::string> lines;
    std::vector<std::string> asInDoom;
    std::vector<std::string> thingMaps;
    std::uint64_t moreThingMaps = 0, moreThings = 0;
    for (const PlayedMap& played : maps) {
        const MapSurvey& map = survey.maps[played.index];
        bool differs = false;
        // A map without a survey of its floors gives no comparisons and so counts as not
        // differing.
        const std::vector<RaiseComparison> floors =
            map.raiseToTexture ? CompareRaiseToTexture(*map.raiseToTexture, {survey.texture1, survey.texture2}, facts)
                               : std::vector<RaiseComparison>{};
        for (const RaiseComparison& c : floors) {
            if (!c.Differs()) continue;
            AddReportText(lines, "  " + played.place + ":", FloorText(c));
            // A floor that differs under method 3 alone has its entry but leaves the map on the
            // method 1 list.
            differs = differs || c.DiffersUnderMethodOne();
        }
        // Convertible things leave `differs` alone, as the list below speaks of method 1 and only
        // methods 2 and 3 convert.
        if (const std::vector<ConvertedKind> kinds = ConvertibleKinds(map); !kinds.empty()) {
            if (thingMaps.size() < NamedThingMaps) {
                thingMaps.push_back(KindsText(played.place, kinds));
            } else {
                // With five such maps, three are named and this reaches 2.
                ++moreThingMaps;
                for (const ConvertedKind& kind : kinds) moreThings += kind.count;
            }
        }
        if (played.bossAsInDoom && !differs) asInDoom.push_back(played.place);
    }
    if (!thingMaps.empty()) AddReportText(lines, " ", ThingsText(thingMaps, moreThingMaps, moreThings));
    if (!asInDoom.empty()) {
        // Measured against all surveyed maps, not just the played ones, so a map missing from
        // `maps` keeps the names listed; a lone map is named too.
        const bool every = asInDoom.size() > 1 && asInDoom.size() == survey.maps.size();
        AddReportText(
            lines, " ",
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
