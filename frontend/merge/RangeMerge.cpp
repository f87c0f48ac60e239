#include "frontend/merge/RangeMerge.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace vorn::merge {

using doom2::ReadSpriteName;
using wad::WadDirectory;
using wad::WadEntry;

namespace {

struct RangeKind {
    std::string_view start, end, altStart, altEnd;
};
constexpr RangeKind Flats{"F_START", "F_END", "FF_START", "FF_END"};
constexpr RangeKind Sprites{"S_START", "S_END", "SS_START", "SS_END"};

// The IWAD's range as the engine reads it.
std::vector<std::size_t> EngineRange(const WadDirectory& directory, const RangeKind& kind) {
    return wad::EngineRange(directory, kind.start, kind.end).value_or(std::vector<std::size_t>{});
}

// Every lump of the PWAD inside a range of either marker style, closed by an
// end marker of either; `moved` marks them and their markers. A start left
// open keeps what follows it in place: that is no range a tool made.
std::vector<std::size_t> OwnRange(const WadDirectory& directory, const RangeKind& kind, std::vector<bool>& moved) {
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::vector<std::size_t> lumps, open;
    std::size_t start = None;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const std::string& name = directory.entries[i].name;
        if (name == kind.start || name == kind.altStart) {
            // A second start inside a range is one range still.
            if (start == None) start = i;
        } else if (name == kind.end || name == kind.altEnd) {
            moved[i] = true;
            if (start == None) continue;
            for (std::size_t k = start; k < i; ++k) moved[k] = true;
            lumps.insert(lumps.end(), open.begin(), open.end());
            start = None;
            open.clear();
        } else if (start != None && !wad::IsSubRangeMarker(directory.entries[i])) {
            open.push_back(i);
        }
    }
    return lumps;
}

// Of lumps of one name, the engine finds the last: the others go.
std::vector<std::size_t> LastOfEachName(const WadDirectory& directory, const std::vector<std::size_t>& lumps) {
    std::unordered_map<std::string, std::size_t> last;
    for (const std::size_t i : lumps) last[directory.entries[i].name] = i;
    std::vector<std::size_t> kept;
    for (const std::size_t i : lumps) {
        if (last[directory.entries[i].name] == i) kept.push_back(i);
    }
    return kept;
}

std::vector<RangeLump> MergeFlats(const WadDirectory& iwad, const WadDirectory& pwad,
                                  const std::vector<std::size_t>& own) {
    std::unordered_map<std::string, std::size_t> ownByName;
    for (const std::size_t i : own) ownByName[pwad.entries[i].name] = i;
    std::vector<RangeLump> merged;
    std::unordered_set<std::string> placed;
    for (const std::size_t i : EngineRange(iwad, Flats)) {
        const std::string& name = iwad.entries[i].name;
        if (!placed.insert(name).second) continue;
        const auto found = ownByName.find(name);
        merged.push_back(found == ownByName.end() ? RangeLump{true, i} : RangeLump{false, found->second});
    }
    for (const std::size_t i : own) {
        if (placed.insert(pwad.entries[i].name).second) merged.push_back({false, i});
    }
    return merged;
}

std::vector<RangeLump> MergeSprites(const WadDirectory& iwad, const WadDirectory& pwad,
                                    const std::vector<std::size_t>& own, std::vector<std::string>& leftShort) {
    // A frame is the sprite's four letters and the frame letter.
    std::set<std::string> ownFrames;
    for (const std::size_t i : own) {
        if (const auto read = ReadSpriteName(pwad.entries[i].name)) {
            for (const char frame : read->frames) ownFrames.insert(read->sprite + frame);
        }
    }
    std::unordered_set<std::string> ownNames;
    for (const std::size_t i : own) ownNames.insert(pwad.entries[i].name);
    std::vector<RangeLump> merged;
    for (const std::size_t i : LastOfEachName(iwad, EngineRange(iwad, Sprites))) {
        const std::string& name = iwad.entries[i].name;
        const auto read = ReadSpriteName(name);
        bool replaced = ownNames.contains(name);
        if (read) {
            for (const char frame : read->frames) replaced = replaced || ownFrames.contains(read->sprite + frame);
        }
        if (!replaced) {
            merged.push_back({true, i});
            continue;
        }
        if (!read) continue;
        for (const char frame : read->frames) {
            const std::string key = read->sprite + frame;
            if (!ownFrames.contains(key) && std::ranges::find(leftShort, key) == leftShort.end()) {
                leftShort.push_back(key);
            }
        }
    }
    for (const std::size_t i : own) merged.push_back({false, i});
    return merged;
}

}  // namespace

RangeMerge MergeRanges(const WadDirectory& iwad, const WadDirectory& pwad) {
    RangeMerge merge;
    merge.moved.assign(pwad.entries.size(), false);
    const std::vector<std::size_t> ownFlats = LastOfEachName(pwad, OwnRange(pwad, Flats, merge.moved));
    const std::vector<std::size_t> ownSprites = LastOfEachName(pwad, OwnRange(pwad, Sprites, merge.moved));
    if (!ownFlats.empty()) merge.flats = MergeFlats(iwad, pwad, ownFlats);
    if (!ownSprites.empty()) merge.sprites = MergeSprites(iwad, pwad, ownSprites, merge.framesLeftShort);
    // A range of no lumps leaves its markers where they stand.
    if (!merge.Any()) merge.moved.assign(pwad.entries.size(), false);
    return merge;
}

bool HoldsRanges(const WadDirectory& pwad, const RangeMerge& merge) {
    auto held = [&](const std::vector<RangeLump>& lumps, const RangeKind& kind) {
        if (lumps.empty()) return true;
        if (std::ranges::any_of(lumps, [](const RangeLump& lump) { return lump.fromIwad; })) return false;
        // One range of the engine's own markers, holding these lumps in this order.
        const auto starts = std::ranges::count_if(
            pwad.entries, [&](const WadEntry& e) { return e.name == kind.start || e.name == kind.altStart; });
        const auto start = wad::LastEntryNamed(pwad, kind.start);
        if (starts != 1 || !start) return false;
        std::vector<std::size_t> inRange;
        for (std::size_t i = *start + 1; i < pwad.entries.size() && pwad.entries[i].name != kind.end; ++i) {
            inRange.push_back(i);
        }
        return std::ranges::equal(inRange, lumps, {}, {}, &RangeLump::entry);
    };
    return held(merge.flats, Flats) && held(merge.sprites, Sprites);
}

}  // namespace vorn::merge
