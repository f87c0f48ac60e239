/*
 * Checks the texture names in the facts against a texture list and, separately, collects a WAD's
 * flats and range markers. MissingStartUpLookups numbers the textures once, then holds switches,
 * animations and skies against that table and adds a record for each failure. ReadLumpRanges goes
 * through the directory once and then adds the engine's own range. The two share no state.
 */
#include "frontend/doom2/StartUpLookups.h"

#include <unordered_map>

namespace vorn::doom2 {

std::vector<MissingLookup> MissingStartUpLookups(const DoomTwoFacts& facts, const std::vector<std::string>& textures,
                                                 const std::vector<std::optional<int>>& slots) {
    using Kind = MissingLookup::Kind;
    // A name's number is its first definition's: the one the engine finds.
    std::unordered_map<std::string, std::size_t> number;
    // emplace leaves a key that is already there alone, so a name at 3 and again at 7 keeps number
    // 3.
    for (std::size_t k = 0; k < textures.size(); ++k) number.emplace(textures[k], k);
    auto defined = [&](const std::string& name) { return number.contains(name); };
    std::vector<MissingLookup> missing;
    for (const auto& [on, off] : facts.switches) {
        for (const std::string& name : {on, off}) {
            if (!defined(name)) missing.push_back({.kind = Kind::Switch, .name = name});
        }
    }
    for (const auto& [first, last] : facts.animations) {
        if (!defined(first)) continue;
        if (!defined(last)) {
            missing.push_back({.kind = Kind::AnimationEnd, .name = last, .first = first});
        } else if (number.at(last) <= number.at(first)) {
            // Equal numbers count too: an animation from 12 to 12 is reported just as one from 12
            // to 9 is.
            missing.push_back({.kind = Kind::AnimationCycle, .name = last, .first = first});
        }
    }
    for (const std::string& sky : facts.skyAlways) {
        if (!defined(sky)) missing.push_back({.kind = Kind::Sky, .name = sky});
    }
    for (const SkyRule& rule : facts.skies) {
        if (defined(rule.texture)) continue;
        std::vector<std::size_t> maps;
        for (std::size_t k = 0; k < slots.size(); ++k) {
            // LoadsSlot has to turn down an empty slot, as the dereferences after it rely on that.
            // Both bounds are inclusive, and what is kept is the map's index, not its slot.
            if (facts.LoadsSlot(slots[k]) && *slots[k] >= rule.first && *slots[k] <= rule.last) maps.push_back(k);
        }
        // A sky that none of the given maps would show is not reported.
        if (maps.empty()) continue;
        missing.push_back({.kind = Kind::SkyOfSlots,
                           .name = rule.texture,
                           .maps = std::move(maps),
                           .firstSlot = rule.first,
                           .lastSlot = rule.last});
    }
    return missing;
}

namespace {

bool OpensFlats(const std::string& name) { return name == "F_START" || name == "FF_START"; }
bool ClosesFlats(const std::string& name) { return name == "F_END" || name == "FF_END"; }

}  // namespace

LumpRanges ReadLumpRanges(const wad::WadDirectory& directory) {
    LumpRanges ranges;
    bool inFlats = false;
    for (const wad::WadEntry& entry : directory.entries) {
        // The engine finds the markers by name, whatever their case.
        if (entry.name == "F_START") ranges.ownFlatStart = true;
        if (entry.name == "S_START" || entry.name == "S_END") ranges.ownSpriteMarkers = true;
        // The flats counted run between markers stored in capitals.
        const std::string stored = wad::StoredName(entry);
        // A flag, not a depth: in F_START, FF_START, FF_END, F_END the FF_END already ends the
        // run, and a lump between it and F_END comes in only through the engine's range below.
        if (OpensFlats(stored)) {
            inFlats = true;
        } else if (ClosesFlats(stored)) {
            inFlats = false;
        } else if (inFlats && entry.size > 0) {
            ranges.flats.insert(entry.name);
        }
    }
    // The engine's own range runs on past a sub-range's end marker inside it.
    if (const auto engine = wad::EngineRange(directory, "F_START", "F_END")) {
        for (const std::size_t i : *engine) ranges.flats.insert(directory.entries[i].name);
    }
    return ranges;
}

}  // namespace vorn::doom2
