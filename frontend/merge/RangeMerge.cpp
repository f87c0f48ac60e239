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
                                    const std::vector<std::size_t>& own) {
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
        if (!read || read->frames.size() != 2) continue;
        // One frame of the pair replaced: the lump still draws the other,
        // under that frame's name alone, mirrored when it was the second.
        for (std::size_t k = 0; k < 2; ++k) {
            if (ownFrames.contains(read->sprite + read->frames[k])) continue;
            merged.push_back(
                {.fromIwad = true, .entry = i, .name = read->sprite + name.substr(4 + 2 * k, 2), .mirrored = k == 1});
        }
    }
    for (const std::size_t i : own) merged.push_back({false, i});
    return merged;
}

// The lumps outside every range that carry a flat's name of the IWAD's and
// a flat's size: the engine would find them past its table.
std::vector<std::size_t> BareFlats(const WadDirectory& iwad, const WadDirectory& pwad, const std::vector<bool>& moved) {
    constexpr std::uint64_t FlatBytes = 64 * 64;
    std::unordered_set<std::string> flats;
    for (const std::size_t i : EngineRange(iwad, Flats)) flats.insert(iwad.entries[i].name);
    std::vector<std::size_t> bare;
    for (std::size_t i = 0; i < pwad.entries.size(); ++i) {
        if (!moved[i] && pwad.entries[i].size == FlatBytes && flats.contains(pwad.entries[i].name)) bare.push_back(i);
    }
    return bare;
}

}  // namespace

RangeMerge MergeRanges(const WadDirectory& iwad, const WadDirectory& pwad) {
    RangeMerge merge;
    merge.moved.assign(pwad.entries.size(), false);
    std::vector<std::size_t> inRanges = OwnRange(pwad, Flats, merge.moved);
    const std::vector<std::size_t> ownSprites = LastOfEachName(pwad, OwnRange(pwad, Sprites, merge.moved));
    const std::vector<std::size_t> bare = BareFlats(iwad, pwad, merge.moved);
    for (const std::size_t i : bare) merge.moved[i] = true;
    inRanges.insert(inRanges.end(), bare.begin(), bare.end());
    std::ranges::sort(inRanges);
    const std::vector<std::size_t> ownFlats = LastOfEachName(pwad, inRanges);
    if (!ownFlats.empty()) merge.flats = MergeFlats(iwad, pwad, ownFlats);
    if (!ownSprites.empty()) merge.sprites = MergeSprites(iwad, pwad, ownSprites);
    // A range of no lumps leaves its markers where they stand.
    if (!merge.Any()) merge.moved.assign(pwad.entries.size(), false);
    return merge;
}

std::optional<std::vector<std::uint8_t>> MirroredPicture(std::span<const std::uint8_t> picture) {
    constexpr std::size_t Header = 8;
    if (picture.size() < Header) return std::nullopt;
    const std::size_t width = picture[0] | (picture[1] << 8);
    if (width == 0 || width > 0x7fff || picture.size() < Header + 4 * width) return std::nullopt;
    std::vector<std::uint8_t> mirrored(picture.begin(), picture.end());
    for (std::size_t column = 0; column < width; ++column) {
        const auto from = picture.subspan(Header + 4 * (width - 1 - column), 4);
        std::ranges::copy(from, mirrored.begin() + static_cast<std::ptrdiff_t>(Header + 4 * column));
    }
    return mirrored;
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
