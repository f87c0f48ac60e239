#include "frontend/report/ConversionReport.h"

#include "frame/WordWrap.h"
#include "frontend/doom2/MapSlots.h"
#include "frontend/doom2/SpriteNames.h"
#include "frontend/report/PlaysAsInDoom.h"
#include "importer/SidedefConversion.h"

#include <algorithm>

namespace vorn::report {

namespace {

using doom2::BossAction;
using doom2::BossEffect;
using doom2::SlotName;
using doom2::ThingName;

// Words after `head`, wrapped to ReportWidth with later lines indented under the first word.
void AddWrapped(std::vector<std::string>& lines, const std::string& head, const std::vector<std::string>& words) {
    // Continuations stand under the first word, and always deeper than an entry.
    const std::size_t indent = std::clamp<std::size_t>(head.empty() ? 0 : head.size() + 1, 4, 16);
    frame::AddWrapped(lines, head, words, ReportWidth, indent);
}

using frame::Words;

void AddText(std::vector<std::string>& lines, const std::string& head, const std::string& text) {
    AddWrapped(lines, head, Words(text));
}

}  // namespace

void AddReportText(std::vector<std::string>& lines, const std::string& head, const std::string& text) {
    AddText(lines, head, text);
}

namespace {

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Joined(const std::vector<std::string>& items, const std::string& between = ", ") {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
    return text;
}

std::string EffectText(BossEffect effect, int tag) {
    const std::string tagged = " tagged " + std::to_string(tag);
    switch (effect) {
        case BossEffect::LowerFloor: return "lowers the floors" + tagged;
        case BossEffect::RaiseFloor: return "raises the floors" + tagged;
        case BossEffect::OpenDoor: return "opens the doors" + tagged;
        case BossEffect::Exit: return "ends the level";
    }
    return {};
}

// The same, said of sectors already named.
std::string EffectOnThem(BossEffect effect) {
    switch (effect) {
        case BossEffect::LowerFloor: return "lowers their floors";
        case BossEffect::RaiseFloor: return "raises their floors";
        case BossEffect::OpenDoor: return "opens them as doors";
        case BossEffect::Exit: return "ends the level";
    }
    return {};
}

int Count(const std::map<int, int>& counts, int key) {
    auto found = counts.find(key);
    return found != counts.end() ? found->second : 0;
}

// What VORNPWI makes of a wall texture name: under methods 1 and 2, and under method 3.
struct Replacement {
    std::string protecting, all;
};

// The skills (flag bits 1, 2 and 4) at which a map's unknown thing types
// stop the engine: in a game of one player, and in a multiplayer game.
struct ThingSkills {
    int single = 0, multiplayer = 0;
};

// The report's three kinds of line, gathered while the maps are read and
// written problems first.
struct Findings {
    std::vector<std::string> startUp;   // stops the engine before any map
    std::vector<std::string> stops;     // stops a map the engine can reach
    std::vector<std::string> warnings;  // plays, but not as the player expects
    std::vector<std::string> notes;
    bool startUpStops = false;                      // something stops every game before any map
    std::map<std::size_t, std::string> skyStops;    // map -> the sky a game begun on it lacks
    std::map<std::size_t, ThingSkills> thingStops;  // map -> where its unknown things stop the engine
};

struct Reader {
    const WadSurvey& survey;
    const DoomTwoFacts& facts;
    bool doomForm;
    std::vector<std::optional<int>> slots;
    std::vector<std::string> numbered{};      // the wall textures the engine will have, in number order
    std::set<std::string> known{};            // the same names
    std::set<std::string> flats;              // the flats the engine can draw
    std::set<std::string> flatsPastRange{};   // names of lumps of the file's own, outside the engine's flats
    std::set<std::string> flatsMergeMoves{};  // of them, those the merge puts in its range: in a range, or 64 by 64

    std::string Place(std::size_t k) const {
        const std::string marker = SafeText(survey.maps[k].marker);
        if (!slots[k] || SlotName(*slots[k]) == marker) return marker;
        return SlotName(*slots[k]) + " (" + marker + ")";
    }
    // A map the engine can load by a slot's name and that has music.
    bool Loadable(std::size_t k) const { return facts.LoadsSlot(slots[k]); }
    // How many maps "every map" stands for: all of them, when the engine can load each.
    std::size_t EveryMap() const {
        for (std::size_t k = 0; k < slots.size(); ++k) {
            if (!Loadable(k)) return 0;
        }
        return slots.size();
    }
    bool EveryMapUnreachable() const {
        for (std::size_t k = 0; k < slots.size(); ++k) {
            if (Loadable(k)) return false;
        }
        return true;
    }
    bool Reached(std::size_t k) const {
        return slots[k] && *slots[k] >= facts.firstReached && *slots[k] <= facts.lastReached;
    }
    // A line that exits, a sector that does, or a thing whose death ends the level.
    bool HasExit(const MapSurvey& map) const {
        auto any = [](const std::set<int>& keys, const std::map<int, int>& counts) {
            return std::any_of(keys.begin(), keys.end(), [&](int key) { return Count(counts, key) > 0; });
        };
        return any(facts.exitSpecials, map.lineSpecials) || any(facts.exitSectorSpecials, map.sectorSpecials) ||
               any(facts.levelEnders, map.thingTypes);
    }
    Replacement AfterImport(const std::string& name) const {
        if (!doomForm || !facts.substitutions || name.empty()) return {name, name};
        return {importer::ImportedSlotName(*facts.substitutions, true, name),
                importer::ImportedSlotName(*facts.substitutions, false, name)};
    }
};

Reader MakeReader(const WadSurvey& survey, const DoomTwoFacts& facts) {
    std::vector<std::size_t> markers;
    for (const MapSurvey& map : survey.maps) markers.push_back(map.directoryIndex);
    Reader r{.survey = survey,
             .facts = facts,
             .doomForm = !doom2::IsDoomTwoForm(survey.directory),
             .slots = doom2::MapSlots(survey.directory, markers),
             .flats = facts.flats};
    // The engine numbers TEXTURE1's textures, then TEXTURE2's; a PWAD's lump
    // takes the place of the IWAD's of the same name (DOOM2.WAD has no TEXTURE2).
    if (survey.texture1) {
        for (const wad::TextureDefinition& definition : *survey.texture1) r.numbered.push_back(definition.name);
    } else {
        r.numbered = facts.textureOrder;
    }
    if (survey.texture2) {
        for (const wad::TextureDefinition& definition : *survey.texture2) r.numbered.push_back(definition.name);
    } else {
        r.numbered.insert(r.numbered.end(), facts.texture2Order.begin(), facts.texture2Order.end());
    }
    r.known.insert(r.numbered.begin(), r.numbered.end());
    if (survey.ranges.ownFlatStart) {
        // The file's own range: the start-up stop tells the rest.
        r.flats.insert(survey.ranges.flats.begin(), survey.ranges.flats.end());
        return r;
    }
    // The engine numbers only the flats from the last F_START to the last
    // F_END, the IWAD's; a flat name finds the last lump of that name, and
    // with -file a lump of the file's own (FF_START's flats, or one that
    // replaces a flat of DOOM II's) stands past that range. F_SKY1 is never
    // drawn as a flat.
    for (const std::string& name : survey.lumpNameSet) {
        if (name == "F_SKY1") continue;
        if (r.flats.erase(name) > 0 || survey.ranges.flats.contains(name)) r.flatsPastRange.insert(name);
    }
    // The merge moves a lump of a range of the file's own, or one of a
    // flat's size; a lump of another size outside every range is no flat.
    for (const std::string& name : r.flatsPastRange) {
        const auto last = wad::LastEntryNamed(survey.directory, name);
        if (survey.ranges.flats.contains(name) || (last && survey.directory.entries[*last].size == 64 * 64)) {
            r.flatsMergeMoves.insert(name);
        }
    }
    return r;
}

// name -> the places of the maps that use it, in map order.
using NameUse = std::map<std::string, std::vector<std::string>>;

// `mapsInAll`: how many maps could be named; a name on all of them says so.
void AddUses(std::vector<std::string>& lines, const std::string& name, const std::vector<std::string>& places,
             const std::string& what, std::size_t mapsInAll = 0) {
    // An all-NUL name is one too, and the engine looks it up.
    std::vector<std::string> words = Words((name.empty() ? "(blank name)" : SafeText(name)) + " " + what);
    words.back() += ":";
    if (places.size() > 1 && places.size() == mapsInAll) {
        words.push_back("every map");
        return AddWrapped(lines, " ", words);
    }
    for (std::size_t k = 0; k < places.size(); ++k) words.push_back(places[k] + (k + 1 < places.size() ? "," : ""));
    AddWrapped(lines, " ", words);
}

// Why the engine stops before any map: what it looked up, and what it found.
struct StartUpStop {
    enum class Kind {
        Switches,        // `names`: the switch textures lacking
        AnimationEnd,    // `first` to `name`: the last frame is lacking
        AnimationCycle,  // `first` to `name`: the last frame comes before the first
        Sky,             // `name`: the sky every game looks up
        SkyOfSlots,      // `name`: the sky of slots `firstSlot` to `lastSlot`, begun on at `names`
        Patch,           // `name`: a patch no WAD holds, which the textures `names` use
        ForeignPnames,   // the file's PNAMES renumbers the patches of DOOM II's textures
        FlatRange,       // the file's own F_START leaves DOOM II's flats out of the engine's range
        SpriteRange,     // the file's own S_START or S_END leaves DOOM II's sprites out
        FlatCycle,       // `first` to `name`: an animated flat whose first frame the file's own puts past its last
    };
    Kind kind;
    std::string name{}, first{};
    std::vector<std::string> names{};
    int firstSlot = 0, lastSlot = 0;
    std::vector<std::size_t> maps{};  // SkyOfSlots: the maps on those slots
};

// Patches: by name through the file's own PNAMES, found in any WAD; without
// a PNAMES of the file's own they cannot be checked (`unchecked`). An index
// past the file's PNAMES never gets here: the survey refuses it, as the
// engine stops on it.
void AddPatchStops(const Reader& r, std::vector<StartUpStop>& stops, bool& unchecked) {
    const std::vector<wad::PatchName>* patchNames = r.survey.patchNames ? &*r.survey.patchNames : nullptr;
    std::map<std::string, std::vector<std::string>> missingPatches;  // patch -> textures
    unchecked = false;
    for (const auto* lump : {&r.survey.texture1, &r.survey.texture2}) {
        if (!*lump) continue;
        for (const wad::TextureDefinition& definition : **lump) {
            for (std::size_t k = 0; k < definition.PatchCount(); ++k) {
                if (!patchNames) {
                    unchecked = true;
                } else if (const std::string& name = (*patchNames)[definition.PatchIndex(k)].name;
                           !r.survey.lumpNameSet.contains(name) && !r.facts.patches.contains(name)) {
                    missingPatches[SafeText(name)].push_back(SafeText(definition.name));
                }
            }
        }
    }
    for (auto& [patch, textures] : missingPatches) {
        std::sort(textures.begin(), textures.end());
        textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
        stops.push_back({.kind = StartUpStop::Kind::Patch, .name = patch, .names = textures});
    }
}

// The engine looks up each sprite it knows by the lumps from the last
// S_START to the last S_END, and stops at start-up on a frame left out
// between two it finds, or as it draws a frame it lacks: the player's weapon
// as the first map begins. A range of the file's own that draws every frame
// of the IWAD's sprites (the shipped list's without one), as the merge
// writes it, leaves none out.
bool OwnSpritesDrawTheIwads(const Reader& r) {
    const auto lumps = wad::EngineRange(r.survey.directory, "S_START", "S_END");
    if (r.facts.spriteFrames.empty() || !lumps) return false;
    std::set<std::string> frames;
    for (const std::size_t i : *lumps) {
        const auto read = doom2::ReadSpriteName(r.survey.directory.entries[i].name);
        if (read) {
            for (const char frame : read->frames) frames.insert(read->sprite + frame);
        }
    }
    return std::ranges::includes(frames, r.facts.spriteFrames);
}

// What the engine looks up before any map: the switch list, the animations,
// the skies of the slots a game can begin on, and every patch of the file's
// own texture definitions. `unchecked` tells of patches taken from DOOM II's
// PNAMES by number, which cannot be checked.
std::vector<StartUpStop> StartUpStops(const Reader& r, bool& unchecked) {
    using Kind = StartUpStop::Kind;
    std::vector<StartUpStop> stops;
    std::vector<std::string> switches;
    for (doom2::MissingLookup& lookup : doom2::MissingStartUpLookups(r.facts, r.numbered, r.slots)) {
        switch (lookup.kind) {
            case doom2::MissingLookup::Kind::Switch: switches.push_back(lookup.name); break;
            case doom2::MissingLookup::Kind::AnimationEnd:
                stops.push_back({.kind = Kind::AnimationEnd, .name = lookup.name, .first = lookup.first});
                break;
            case doom2::MissingLookup::Kind::AnimationCycle:
                stops.push_back({.kind = Kind::AnimationCycle, .name = lookup.name, .first = lookup.first});
                break;
            case doom2::MissingLookup::Kind::Sky: stops.push_back({.kind = Kind::Sky, .name = lookup.name}); break;
            case doom2::MissingLookup::Kind::SkyOfSlots: {
                std::vector<std::string> places;
                for (const std::size_t k : lookup.maps) places.push_back(r.Place(k));
                stops.push_back({.kind = Kind::SkyOfSlots,
                                 .name = lookup.name,
                                 .names = places,
                                 .firstSlot = lookup.firstSlot,
                                 .lastSlot = lookup.lastSlot,
                                 .maps = lookup.maps});
                break;
            }
        }
    }
    // The switch list is one lookup, which stops at its first missing name.
    if (!switches.empty()) stops.insert(stops.begin(), {.kind = Kind::Switches, .names = switches});
    AddPatchStops(r, stops, unchecked);
    // Unless it is DOOM II's own PNAMES again, which no PWAD needs to ship.
    if (r.survey.patchNames && !r.survey.HasOwnTextureLumps()) stops.push_back({.kind = Kind::ForeignPnames});
    // The engine takes each range from the last start marker to the last end
    // marker, so the file's own markers make it the file's alone: proven in
    // the engine for F_START with its F_END or without, and for S_START or
    // S_END; FF_START and SS_START ranges load.
    if (r.survey.ranges.ownFlatStart) {
        // A range that holds every flat of DOOM II's, as the merge writes it, leaves none out.
        const auto& own = r.survey.ranges.flats;
        if (!std::ranges::all_of(r.facts.flats, [&](const std::string& flat) { return own.contains(flat); })) {
            stops.push_back({.kind = Kind::FlatRange});
        }
    } else {
        // A flat is numbered by the last lump of its name: the file's own
        // frame stands past the IWAD's, and the cycle must still run forward.
        for (const auto& [first, last] : r.facts.flatAnimations) {
            const auto own = wad::LastEntryNamed(r.survey.directory, first);
            if (!own) continue;
            const auto ownLast = wad::LastEntryNamed(r.survey.directory, last);
            if (!ownLast || *ownLast <= *own) stops.push_back({.kind = Kind::FlatCycle, .name = last, .first = first});
        }
    }
    if (r.survey.ranges.ownSpriteMarkers && !OwnSpritesDrawTheIwads(r)) stops.push_back({.kind = Kind::SpriteRange});
    return stops;
}

std::string Worded(const StartUpStop& stop) {
    using Kind = StartUpStop::Kind;
    const std::string notFound = "(\"R_TextureNumForName: " + stop.name + " not found\")";
    switch (stop.kind) {
        case Kind::Switches:
            return "the engine stops at start-up on the switch list (\"R_TextureNumForName: " + stop.names.front() +
                   " not found\"); it lacks " + Joined(stop.names, " ");
        case Kind::AnimationEnd:
            return "the engine stops at start-up on the animation " + stop.first + " to " + stop.name + " " + notFound;
        case Kind::AnimationCycle:
            return "the engine stops at start-up on the animation " + stop.first + " to " + stop.name +
                   ", whose last frame comes before its first (\"P_InitPicAnims: bad cycle\")";
        case Kind::Sky: return "every game stops as it begins " + notFound;
        case Kind::SkyOfSlots:
            return "a game begun on " + SlotName(stop.firstSlot) + " to " + SlotName(stop.lastSlot) + " stops " +
                   notFound + ": " + Joined(stop.names);
        case Kind::Patch:
            return "the engine stops at start-up (\"R_InitTextures: Missing patch in texture " + stop.names.front() +
                   "\"): no WAD holds patch " + stop.name + ", which " + Joined(stop.names, " ") + " use";
        case Kind::ForeignPnames:
            return "the file's own PNAMES, without a TEXTURE1 of its own, replaces DOOM II's: DOOM II's textures "
                   "take their patches from it by number, and the engine stops at start-up as it reads them "
                   "(\"R_GenerateLookup: column without a patch\", or a crash)";
        case Kind::FlatRange:
            return "a game stops as it draws one of DOOM II's flats (\"W_CacheLumpNum: ... >= numlumps\"): the "
                   "engine takes its flats from the last F_START to the last F_END, and the file's own F_START "
                   "leaves DOOM II's out; FF_START and FF_END keep them";
        case Kind::FlatCycle:
            return "the engine stops at start-up on the animated flat " + stop.first + " to " + stop.name +
                   " (\"P_InitPicAnims: bad cycle\"): the file's own " + stop.first + " stands past the IWAD's " +
                   stop.name + ", since a flat is the last lump of its name";
        case Kind::SpriteRange:
            return "a game stops as it draws a sprite the file lacks (\"R_ProjectSprite: invalid sprite frame\"), "
                   "or as it reads the sprites: the engine takes its sprites from the last S_START to the last "
                   "S_END, and the file's own S_START or S_END leaves DOOM II's out; SS_START and SS_END keep them";
    }
    return {};
}

// The file's own TEXTURE1 hides DOOM II's: a name DOOM II has that the engine
// or a map needs, and the file lacks, is the merge's to mend.
bool OwnTexturesLackDoomTwo(const Reader& r, const std::vector<StartUpStop>& stops) {
    if (!r.survey.texture1) return false;
    std::set<std::string> needed(r.facts.skyAlways.begin(), r.facts.skyAlways.end());
    for (const StartUpStop& stop : stops) {
        if (stop.kind == StartUpStop::Kind::Switches) needed.insert(stop.names.begin(), stop.names.end());
        if (stop.kind == StartUpStop::Kind::SkyOfSlots) needed.insert(stop.name);
        // A DOOM II texture whose patch no WAD holds: the merge keeps DOOM
        // II's definition in place of the file's.
        if (stop.kind == StartUpStop::Kind::Patch) {
            for (const std::string& texture : stop.names) {
                if (r.facts.textures.contains(texture)) return true;
            }
        }
    }
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.Loadable(k)) continue;
        for (const std::string& name : r.survey.maps[k].textures) {
            const Replacement after = r.AfterImport(name);
            needed.insert(after.protecting);
            needed.insert(after.all);
        }
    }
    return std::any_of(needed.begin(), needed.end(), [&](const std::string& name) {
        return r.facts.textures.contains(name) && !r.known.contains(name);
    });
}

void CheckStartUp(const Reader& r, Findings& found, ConversionReport& report) {
    bool unchecked = false;
    const std::vector<StartUpStop> stops = StartUpStops(r, unchecked);
    for (const StartUpStop& stop : stops) {
        AddText(found.startUp, " ", Worded(stop));
        // A sky that only some slots look up stops only the games begun on them.
        if (stop.kind == StartUpStop::Kind::SkyOfSlots) {
            for (const std::size_t k : stop.maps) found.skyStops[k] = stop.name;
        } else {
            found.startUpStops = true;
        }
    }
    if (unchecked) {
        found.notes.push_back("  The file's own textures take their patches from DOOM II's PNAMES; their");
        found.notes.push_back("  patches are not checked.");
    }
    if (!found.startUp.empty()) report.engineStops = true;
    report.ownTexturesLackDoomTwo = OwnTexturesLackDoomTwo(r, stops);
    // The merge writes a TEXTURE1 of DOOM II's textures numbered to that PNAMES.
    report.ownPnamesRenumbers = std::any_of(stops.begin(), stops.end(), [](const StartUpStop& stop) {
        return stop.kind == StartUpStop::Kind::ForeignPnames;
    });
    // The merge gives the file one F_START..F_END and one S_START..S_END holding DOOM II's and its own.
    for (const StartUpStop& stop : stops) {
        report.ownFlatsOutOfRange |=
            stop.kind == StartUpStop::Kind::FlatRange || stop.kind == StartUpStop::Kind::FlatCycle;
        report.ownSpritesOutOfRange |= stop.kind == StartUpStop::Kind::SpriteRange;
    }
}

// Wall textures: as they stand in a DOOM II file; in a DOOM file, beside what
// VORNPWI puts in their place and whether that is there.
void CheckWalls(const Reader& r, Findings& found, std::vector<std::string>& importLines, std::set<std::size_t>& stopped,
                ConversionReport& report) {
    NameUse missing, replaced, neverLoaded;
    std::map<std::string, Replacement> replacements;
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        for (const std::string& name : r.survey.maps[k].textures) {
            const Replacement after = r.AfterImport(name);
            const bool lacking = !r.known.contains(after.protecting) || !r.known.contains(after.all);
            if (!r.Loadable(k)) {
                if (!r.known.contains(name) || lacking) neverLoaded[name].push_back(r.Place(k));
                continue;
            }
            if (r.doomForm && (after.protecting != name || after.all != name) && !r.known.contains(name)) {
                replacements[name] = after;
                replaced[name].push_back(r.Place(k));
            }
            if (lacking || (!r.doomForm && !r.known.contains(name))) {
                replacements[name] = after;
                missing[name].push_back(r.Place(k));
                stopped.insert(k);
            }
        }
    }
    auto describe = [&](const std::string& name) {
        const Replacement& after = replacements[name];
        if (after.protecting == after.all) return "-> " + SafeText(after.all.empty() ? name : after.all);
        return "-> " + SafeText(after.protecting) + " (methods 1, 2), " + SafeText(after.all) + " (method 3)";
    };
    for (const auto& [name, places] : replaced) {
        if (!missing.contains(name)) AddUses(importLines, name, places, describe(name) + " on", r.EveryMap());
    }
    // As the file stands these names stop the engine; the import mends them.
    if (!replaced.empty()) report.importNeeded = true;
    for (const auto& [name, places] : missing) {
        const Replacement& after = replacements[name];
        std::string what;
        if (!r.doomForm || (after.protecting == name && after.all == name)) {
            what = "(\"R_TextureNumForName: " + SafeText(name) + " not found\") on";
        } else {
            std::vector<std::string> still;
            if (after.protecting == after.all) {
                still.push_back("every method leaves " + SafeText(after.all));
            } else {
                if (!r.known.contains(after.protecting))
                    still.push_back("methods 1, 2 leave " + SafeText(after.protecting));
                if (!r.known.contains(after.all)) still.push_back("method 3 leaves " + SafeText(after.all));
            }
            what = describe(name) + ", still missing after the import (" + Joined(still, "; ") + ") on";
        }
        AddUses(found.stops, name, missing[name], what, r.EveryMap());
        report.engineStops = true;
    }
    for (const auto& [name, places] : neverLoaded) {
        AddUses(found.notes, name, places, "is missing, on maps DOOM II never loads");
    }
}

void CheckFlats(const Reader& r, Findings& found, std::set<std::size_t>& stopped, ConversionReport& report) {
    NameUse missing, pastRange;
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.Loadable(k)) continue;
        for (const std::string& name : r.survey.maps[k].flats) {
            if (r.flats.contains(name)) continue;
            (r.flatsPastRange.contains(name) ? pastRange : missing)[name].push_back(r.Place(k));
            stopped.insert(k);
        }
    }
    for (const auto& [name, places] : missing) {
        AddUses(found.stops, name, places,
                "is a flat no WAD holds (\"R_FlatNumForName: " + SafeText(name) + " not found\") on", r.EveryMap());
        report.engineStops = true;
    }
    for (const auto& [name, places] : pastRange) {
        AddUses(found.stops, name, places,
                "is a flat of the file's own, which the engine does not number: it numbers only the flats "
                "between the IWAD's F_START and F_END, and with -file stops as it draws this one "
                "(\"W_CacheLumpNum: ... >= numlumps\") on",
                r.EveryMap());
        report.engineStops = true;
        if (r.flatsMergeMoves.contains(name)) report.ownFlatsOutOfRange = true;
    }
}

std::string SkillsText(int bits) {
    std::vector<std::string> skills;
    if (bits & 1) skills.insert(skills.end(), {"1", "2"});
    if (bits & 2) skills.push_back("3");
    if (bits & 4) skills.insert(skills.end(), {"4", "5"});
    return (skills.size() == 1 ? "skill " : "skills ") + Joined(skills);
}

// Flags 1, 2 and 4 name the skills a thing is spawned at, 16 a multiplayer game only.
constexpr int AllSkills = 7;
constexpr int MultiplayerOnly = 16;

// Thing types the engine does not know stop it as it spawns them: at the
// skills their flags name.
void CheckThings(const Reader& r, Findings& found, std::set<std::size_t>& stopped, ConversionReport& report) {
    NameUse unknown;
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.Loadable(k)) continue;
        ThingSkills skills;
        for (const auto& [type, flags] : r.survey.maps[k].thingFlags) {
            if (r.facts.KnowsThingType(type) || (flags & AllSkills) == 0) continue;
            const std::string when =
                (flags & MultiplayerOnly ? "in a multiplayer game at " : "at ") + SkillsText(flags & AllSkills);
            unknown["type " + std::to_string(type) + " (\"P_SpawnMapThing: Unknown type " + std::to_string(type) +
                    "\"): the engine stops " + when + " on"]
                .push_back(r.Place(k));
            skills.multiplayer |= flags & AllSkills;
            if (!(flags & MultiplayerOnly)) skills.single |= flags & AllSkills;
        }
        if (skills.single == AllSkills) {
            stopped.insert(k);
        } else if (skills.multiplayer != 0) {
            found.thingStops[k] = skills;
        }
    }
    for (const auto& [what, places] : unknown) {
        AddUses(found.stops, "thing", places, what, r.EveryMap());
        report.engineStops = true;
    }
}

// What a boss death does, or no longer does, on one map in DOOM II.
struct BossClaim {
    enum class Kind {
        DoomOnly,          // DOOM ran `action` on this map, DOOM II does not; `endless` when nothing else ends it
        NeverEnds,         // nothing exits; `endedDoomLevel`: a boss on the map whose death ended a DOOM level
        Moves,             // DOOM II moves `sectors` tagged `action.tag` when the last of its boss dies
        MovesWithoutBoss,  // the same, and the map has none of that boss
        Unmoved,           // `sectors` tagged `action.tag` as a boss's, which no boss death moves here
    };
    Kind kind;
    BossAction action{};
    int sectors = 0;
    bool endless = false;
    bool newly = false;  // moved in DOOM II, not in DOOM
    std::optional<int> endedDoomLevel{};
};

bool IsWarning(const BossClaim& claim) {
    switch (claim.kind) {
        case BossClaim::Kind::DoomOnly: return claim.endless;
        case BossClaim::Kind::NeverEnds:
        case BossClaim::Kind::MovesWithoutBoss: return true;
        case BossClaim::Kind::Moves:
        case BossClaim::Kind::Unmoved: return false;
    }
    return false;
}

std::vector<BossClaim> BossClaims(const Reader& r, std::size_t k) {
    using Kind = BossClaim::Kind;
    const MapSurvey& map = r.survey.maps[k];
    const int slot = *r.slots[k];
    std::vector<BossClaim> claims;
    bool endless = false;
    for (const BossAction& action : r.facts.doomBoss) {
        if (!r.doomForm || action.map != map.marker) continue;
        const bool ends = action.effect == BossEffect::Exit && !r.HasExit(map);
        claims.push_back({.kind = Kind::DoomOnly, .action = action, .endless = ends});
        endless = endless || ends;
    }
    if (!endless && !r.HasExit(map)) {
        // A converted E2M8 or E3M8 no longer says where it came from; its boss still shows.
        BossClaim never{.kind = Kind::NeverEnds};
        for (const BossAction& action : r.facts.doomBoss) {
            if (action.effect == BossEffect::Exit && Count(map.thingTypes, action.thingType) > 0) {
                never.endedDoomLevel = action.thingType;
            }
        }
        claims.push_back(never);
    }
    std::set<int> tagsMoved;
    for (const BossAction& action : r.facts.slotBoss) {
        const int sectors = Count(map.sectorTags, action.tag);
        if (action.map != std::to_string(slot) || sectors == 0) continue;
        tagsMoved.insert(action.tag);
        const bool bossHere = Count(map.thingTypes, action.thingType) > 0;
        claims.push_back({.kind = bossHere ? Kind::Moves : Kind::MovesWithoutBoss,
                          .action = action,
                          .sectors = sectors,
                          .newly = r.doomForm});
    }
    for (const BossAction& action : r.facts.anyMapBoss) {
        const int sectors = Count(map.sectorTags, action.tag);
        if (sectors == 0 || Count(map.thingTypes, action.thingType) == 0) continue;
        tagsMoved.insert(action.tag);
        claims.push_back({.kind = Kind::Moves, .action = action, .sectors = sectors});
    }
    std::set<int> bossTags;
    for (const auto& action : r.facts.slotBoss) bossTags.insert(action.tag);
    for (int tag : bossTags) {
        const int sectors = Count(map.sectorTags, tag);
        if (sectors == 0 || tagsMoved.contains(tag)) continue;
        claims.push_back({.kind = Kind::Unmoved, .action = {.map = {}, .tag = tag}, .sectors = sectors});
    }
    return claims;
}

std::string Worded(const Reader& r, const BossClaim& claim, int slot) {
    using Kind = BossClaim::Kind;
    const BossAction& action = claim.action;
    const std::string sectors = Plural(claim.sectors, "sector", "sectors") + " tagged " + std::to_string(action.tag);
    const std::string whenDies = " when the last " + ThingName(r.facts, action.thingType) + " dies";
    switch (claim.kind) {
        case Kind::DoomOnly:
            return "In DOOM the death of the last " + ThingName(r.facts, action.thingType) + " " +
                   EffectText(action.effect, action.tag) + "; DOOM II does not run it" +
                   (claim.endless ? ", and nothing else ends it: the level never ends" : "");
        case Kind::NeverEnds:
            return "no line, sector or death exits" +
                   (claim.endedDoomLevel ? ", and the death of the last " + ThingName(r.facts, *claim.endedDoomLevel) +
                                               " ends no level in DOOM II"
                                         : std::string()) +
                   ": the level never ends";
        case Kind::Moves:
            return sectors + (claim.newly ? ": DOOM II newly " : ": DOOM II ") + EffectOnThem(action.effect) + whenDies;
        case Kind::MovesWithoutBoss:
            return sectors + ": DOOM II " + EffectOnThem(action.effect) + whenDies + ", and the map has none";
        case Kind::Unmoved: return sectors + ", which no boss death moves in DOOM II on " + SlotName(slot);
    }
    return {};
}

void CheckBossDeaths(const Reader& r, Findings& found) {
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.slots[k]) continue;
        const std::string place = "  " + r.Place(k) + ":";
        for (const BossClaim& claim : BossClaims(r, k)) {
            AddText(IsWarning(claim) ? found.warnings : found.notes, place, Worded(r, claim, *r.slots[k]));
        }
    }
}

void CheckSecretExits(const Reader& r, Findings& found) {
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.slots[k]) continue;
        const MapSurvey& map = r.survey.maps[k];
        int count = 0;
        for (int special : r.facts.secretExitSpecials) count += Count(map.lineSpecials, special);
        if (count == 0) continue;
        const std::string what = Plural(count, "secret exit line", "secret exit lines");
        const int slot = *r.slots[k];
        auto leads = r.facts.secretLeads.find(slot);
        if (leads != r.facts.secretLeads.end()) {
            AddText(found.notes, "  " + r.Place(k) + ":", what + ", leading to " + SlotName(leads->second));
            continue;
        }
        bool normal = false;
        for (int special : r.facts.exitSpecials) {
            if (!r.facts.secretExitSpecials.contains(special) && Count(map.lineSpecials, special) > 0) normal = true;
        }
        // The intermission keeps the slot the last normal exit chose.
        AddText(found.warnings, "  " + r.Place(k) + ":",
                what + ": in DOOM II it leads where the last normal exit led, to " + SlotName(r.facts.firstReached) +
                    " in a game begun here, back to " + SlotName(slot) + " after a normal exit into it; " +
                    (normal ? "only its normal exit leads on" : "the map has no normal exit, so no exit leads on"));
    }
}

// The maps that load and play after the import, to be weighed against DOOM.
std::vector<PlayedMap> PlayedMaps(const Reader& r, const std::set<std::size_t>& stopped, const Findings& found) {
    std::vector<PlayedMap> maps;
    if (found.startUpStops) return maps;
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.Loadable(k) || stopped.contains(k) || found.skyStops.contains(k) || found.thingStops.contains(k))
            continue;
        const std::vector<BossClaim> claims = BossClaims(r, k);
        const bool asInDoom = std::none_of(claims.begin(), claims.end(), [](const BossClaim& claim) {
            return claim.kind == BossClaim::Kind::DoomOnly || claim.newly;
        });
        maps.push_back({.index = k, .place = r.Place(k), .bossAsInDoom = asInDoom});
    }
    return maps;
}

std::string Verdict(const Reader& r, std::size_t k, const std::set<std::size_t>& stopped, const Findings& found) {
    const auto& slot = r.slots[k];
    if (!slot) return "none: DOOM II never loads a map of this name";
    std::string verdict = SlotName(*slot) + ": ";
    if (*slot > r.facts.lastWithMusic) {
        return verdict + "no exit leads here; only a warp loads it, and there the engine stops (\"Bad music number\")";
    }
    const auto sky = found.skyStops.find(k);
    const auto things = found.thingStops.find(k);
    if (found.startUpStops) {
        verdict += "the engine stops at start-up";
    } else if (stopped.contains(k)) {
        verdict += "stops when it loads";
    } else if (sky != found.skyStops.end()) {
        verdict +=
            "a game begun here stops on its sky (" + SafeText(sky->second) + "); reached from an earlier map it plays";
    } else {
        verdict += r.doomForm ? "loads after the import" : "loads";
    }
    if (!found.startUpStops && !stopped.contains(k) && things != found.thingStops.end()) {
        const ThingSkills& skills = things->second;
        if (skills.single != 0) verdict += "; it stops at " + SkillsText(skills.single);
        if (skills.multiplayer != skills.single) {
            verdict += "; a multiplayer game stops at " + SkillsText(skills.multiplayer);
        }
    }
    if (!r.Reached(k)) verdict += "; no exit leads here, only a warp loads it";
    return verdict;
}

void AddSection(std::vector<std::string>& lines, const std::string& heading, const std::vector<std::string>& entries) {
    if (entries.empty()) return;
    lines.push_back(heading);
    lines.insert(lines.end(), entries.begin(), entries.end());
}

}  // namespace

ConversionReport BuildConversionReport(const WadSurvey& survey, const DoomTwoFacts& facts, std::string_view fileName) {
    const Reader r = MakeReader(survey, facts);
    ConversionReport report;
    auto& lines = report.lines;
    // Without an IWAD the shipped lists of DOOM2.WAD's names are what is judged against, and a map made with
    // another IWAD's textures stops by them: the reader is told which.
    AddText(lines, "",
            facts.iwadPath.empty()
                ? std::string("Judged against DOOM II's own lists: its textures, patches and flats.")
                : "Judged against the IWAD " + SafeText(facts.iwadPath) + ": its own textures, patches and flats.");
    AddText(lines, "",
            "Conversion report for " + std::string(fileName) +
                (r.doomForm ? " (DOOM maps, slots as VORNPWI renames them)" : " (DOOM II maps)"));
    if (survey.iwad) {
        report.refused = true;
        AddText(lines, "",
                "This is an IWAD, a game's own file: VORNPWI refuses to import it, and a DOOM II "
                "engine takes it with -iwad, not as an add-on.");
        lines.push_back("VORNPWI will not import this file.");
        return report;
    }

    Findings found;
    std::vector<std::string> importLines;
    std::set<std::size_t> stopped;
    CheckStartUp(r, found, report);
    CheckWalls(r, found, importLines, stopped, report);
    CheckFlats(r, found, stopped, report);
    CheckThings(r, found, stopped, report);
    CheckSecretExits(r, found);
    CheckBossDeaths(r, found);

    lines.push_back("Maps and what DOOM II does with each:");
    if (survey.maps.empty()) lines.push_back("  none");
    for (std::size_t k = 0; k < survey.maps.size(); ++k) {
        const std::string marker = SafeText(survey.maps[k].marker);
        AddText(lines, "  " + marker + std::string(marker.size() < 8 ? 8 - marker.size() : 0, ' ') + " ->",
                Verdict(r, k, stopped, found));
    }
    AddSection(lines, "What VORNPWI puts in place of the names DOOM II lacks:", importLines);
    AddSection(lines, "What stops the engine at start-up:", found.startUp);
    if (report.ownTexturesLackDoomTwo) {
        AddText(lines, " ",
                std::string("the PWAD's own TEXTURE1/TEXTURE2/PNAMES lack DOOM II's textures: `") +
                    std::string(MergeCommand) + "` fixes it");
    }
    if (report.ownPnamesRenumbers) {
        AddText(lines, " ",
                std::string("`") + std::string(MergeCommand) +
                    "` fixes the PWAD's own PNAMES: it writes DOOM II's textures numbered to it");
    }
    AddSection(lines, "What stops the engine on a map:", found.stops);
    if (report.ownFlatsOutOfRange || report.ownSpritesOutOfRange) {
        const bool both = report.ownFlatsOutOfRange && report.ownSpritesOutOfRange;
        AddText(lines, " ",
                std::string("`") + std::string(MergeCommand) + "` fixes the PWAD's own " +
                    (both                        ? "flats and sprites"
                     : report.ownFlatsOutOfRange ? "flats"
                                                 : "sprites") +
                    ": it puts them in one " +
                    (both                        ? "F_START..F_END and one S_START..S_END"
                     : report.ownFlatsOutOfRange ? "F_START..F_END"
                                                 : "S_START..S_END") +
                    " with the IWAD's");
    }
    AddSection(lines, "Warnings:", found.warnings);
    const bool lowerCase = r.doomForm && doom2::HoldsLowerCaseMarker(survey.directory);
    if (lowerCase) {
        AddText(found.notes, " ",
                "VORNPWI refuses this file: a map marker in lower case, which DOOM never finds and VORNPWI "
                "would pass over, leaving its map unconverted");
    }
    AddSection(lines, "Notes:", found.notes);
    if (r.doomForm)
        AddSection(lines, std::string(PlayHeading), PlayAgainstDoom(survey, facts, PlayedMaps(r, stopped, found)));
    if (!survey.maps.empty() && r.EveryMapUnreachable()) {
        // Not one map loads, whatever else the report says.
        report.engineStops = true;
        AddText(lines, "",
                "No map of this file can be reached: DOOM II loads a map only by a slot's name, MAP01 to " +
                    SlotName(facts.lastWithMusic) + ".");
    } else if (report.engineStops) {
        lines.push_back("Something above will stop a DOOM II engine.");
    } else if (report.importNeeded) {
        AddText(lines, "", "As it stands the names above stop DOOM II; after VORNPWI's import every map will load.");
    } else {
        lines.push_back("Every map will load in DOOM II.");
    }
    return report;
}

std::vector<std::string> DoomBossLines(const DoomTwoFacts& facts, std::string_view doomMarker, int slot) {
    std::vector<std::string> lines;
    for (const BossAction& action : facts.doomBoss) {
        if (action.map != doomMarker) continue;
        AddText(lines, "  " + SlotName(slot) + " (" + SafeText(doomMarker) + "):",
                "In DOOM the death of the last " + ThingName(facts, action.thingType) + " " +
                    EffectText(action.effect, action.tag) + "; DOOM II does not run it");
    }
    return lines;
}

std::string UnreadableLine(std::string_view fileName, std::string_view why) {
    return std::string(fileName) + " cannot be read as a WAD: " + SafeText(why);
}

std::string StopsAtStartUpLine(std::string_view fileName, std::string_view why) {
    return std::string(fileName) +
           ": a DOOM II engine stops at start-up as it reads the texture lumps: " + SafeText(why);
}

}  // namespace vorn::report
