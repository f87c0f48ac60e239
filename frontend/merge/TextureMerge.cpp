#include "frontend/merge/TextureMerge.h"

#include "frontend/doom2/DoomTwoFacts.h"
#include "frontend/doom2/IwadFacts.h"
#include "frontend/doom2/MapSlots.h"
#include "frontend/doom2/SafeText.h"
#include "frontend/merge/EngineLookups.h"
#include "frontend/merge/MergedWad.h"
#include "frontend/merge/RangeMerge.h"
#include "frontend/merge/TextureSetMerge.h"
#include "platform/CaughtSignals.h"
#include "platform/DosError.h"
#include "wad/KeyTable.h"
#include "wad/LumpRecords.h"
#include "wad/Maps.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <unordered_set>

namespace vorn::merge {

namespace {

using doom2::SafeText;

// Ends a merge that a signal stopped, wherever it stands.
struct Stopped {};

using wad::TextureDefinition;
using wad::WadDirectory;
using wad::WadEntry;

// A refusal: the PWAD stays as it is.
struct Refusal {
    std::string reason;
};

// The textures of one WAD as the engine reads them: TEXTURE1's, then
// TEXTURE2's, their patch indexes checked against `patchNameCount`.
std::vector<TextureDefinition> ReadTextures(std::optional<Bytes> texture1, std::optional<Bytes> texture2,
                                            std::size_t patchNameCount, const std::string& wadName) {
    std::vector<TextureDefinition> textures;
    if (texture1) textures = wad::ReadTextureLump(*texture1, Texture1, patchNameCount);
    if (texture2) {
        auto more = wad::ReadTextureLump(*texture2, Texture2, patchNameCount);
        textures.insert(textures.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    wad::CheckDistinctNames(textures, wadName);
    return textures;
}

bool HasTextureLumps(const WadDirectory& directory) {
    for (const WadEntry& entry : directory.entries) {
        if (entry.name == Texture1 || entry.name == Texture2 || entry.name == PatchNames) return true;
    }
    return false;
}

struct OpenedWad {
    platform::BinaryFile file;
    WadDirectory directory;
};

struct MapUses {
    std::vector<MapTextureUse> textures, flats;
    std::vector<std::optional<int>> slots;
};

// Every name the sidedefs (with `walls`) and the sectors of the maps the
// engine loads use, with the maps that use it, and the slot of every map.
MapUses ReadMapUses(const doom2::DoomTwoFacts& facts, const platform::BinaryFile& file, const WadDirectory& directory,
                    bool walls, const std::string& shown) {
    MapUses uses;
    const std::vector<wad::MapEntries> found = wad::FindMaps(directory);
    std::vector<std::size_t> markers;
    for (const wad::MapEntries& map : found) markers.push_back(map.marker);
    uses.slots = doom2::MapSlots(directory, markers);
    std::map<std::string, std::set<std::string>> wallMaps, flatMaps;
    try {
        for (std::size_t k = 0; k < found.size(); ++k) {
            if (!facts.LoadsSlot(uses.slots[k])) continue;
            const std::string& marker = directory.entries[found[k].marker].name;
            for (const std::size_t lump : found[k].lumps) {
                const WadEntry& entry = directory.entries[lump];
                if (walls && entry.name == "SIDEDEFS") {
                    for (const std::string& name : wad::SidedefTextureNames(file, entry)) wallMaps[name].insert(marker);
                } else if (entry.name == "SECTORS") {
                    for (const std::string& name : wad::SectorFlatNames(file, entry)) flatMaps[name].insert(marker);
                }
            }
        }
    } catch (const platform::DosError& error) {
        throw Refusal{shown + " cannot be read: " + error.what()};
    }
    auto listed = [](const std::map<std::string, std::set<std::string>>& maps) {
        std::vector<MapTextureUse> list;
        for (const auto& [name, users] : maps) {
            std::string places;
            for (const std::string& map : users) places += (places.empty() ? "" : " ") + map;
            list.push_back({name, places});
        }
        return list;
    };
    uses.textures = listed(wallMaps);
    uses.flats = listed(flatMaps);
    return uses;
}

// The flats the maps name that the engine cannot draw once the merge is
// loaded: it numbers those of the merged range, or without one the IWAD's,
// and finds a flat by the last lump of its name, so a lump of the PWAD's of
// that name left outside the range is past its table. F_SKY1 is never drawn.
std::vector<std::string> MissingFlats(const doom2::DoomTwoFacts& facts, const OpenedWad& iwad, const OpenedWad& pwad,
                                      const RangeMerge& ranges, const std::vector<MapTextureUse>& used) {
    std::unordered_set<std::string> drawn;
    if (ranges.flats.empty()) {
        drawn.insert(facts.flats.begin(), facts.flats.end());
    } else {
        for (const RangeLump& lump : ranges.flats) {
            drawn.insert((lump.fromIwad ? iwad.directory : pwad.directory).entries[lump.entry].name);
        }
    }
    for (std::size_t i = 0; i < pwad.directory.entries.size(); ++i) {
        if (!ranges.moved[i]) drawn.erase(pwad.directory.entries[i].name);
    }
    std::vector<std::string> missing;
    for (const MapTextureUse& use : used) {
        if (use.name != "F_SKY1" && !drawn.contains(use.name)) missing.push_back(use.name + " (" + use.maps + ")");
    }
    return missing;
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

OpenedWad OpenWad(platform::FileSystem& files, const std::string& path, const std::string& shown) {
    try {
        platform::BinaryFile file = files.OpenBinary(path, platform::BinaryAccess::Read);
        WadDirectory directory = wad::ReadWadDirectory(file);
        return {std::move(file), std::move(directory)};
    } catch (const platform::DosError& error) {
        throw Refusal{shown + " cannot be read: " + error.what()};
    } catch (const wad::WadFormatError& error) {
        throw Refusal{shown + ": " + error.what()};
    }
}

// What a merge found, as facts; Worded turns them into the lines and the reason.
struct MergeOutcome {
    enum class Pwad { NothingToMerge, AlreadyHeld, Written };
    std::string iwadShown;
    std::string pwadShown;
    Pwad pwad = Pwad::NothingToMerge;
    std::size_t textures = 0;  // in the merge
    std::size_t own = 0;       // of them the PWAD's own
    std::size_t patchNames = 0;
    std::vector<std::string> dropped;       // left out: no WAD holds a patch of theirs
    std::vector<std::string> replaced;      // the PWAD's own, kept as the IWAD defines them
    std::vector<std::string> missing;       // what the engine looks up and nothing defines
    std::vector<std::string> missingFlats;  // the maps' flats the engine cannot draw
    bool texturesMerged = false;
    std::vector<std::string> framesLeftShort;  // sprite frames of the IWAD's that lose a rotation
    std::vector<std::string> framesAlone;      // IWAD lumps put under the one frame they still draw
    std::size_t flats = 0, ownFlats = 0, sprites = 0, ownSprites = 0;  // in the merged ranges
};

OpenedWad OpenIwad(platform::FileSystem& files, const std::string& path, const std::string& shown) {
    OpenedWad iwad = OpenWad(files, path, shown);
    if (!iwad.directory.IsIwad()) throw Refusal{shown + " is a PWAD, not an IWAD"};
    if (!wad::LastEntryNamed(iwad.directory, "MAP01")) throw Refusal{shown + " is no DOOM II IWAD: it has no MAP01"};
    if (!wad::LastEntryNamed(iwad.directory, Texture1) || !wad::LastEntryNamed(iwad.directory, PatchNames)) {
        throw Refusal{shown + " has no TEXTURE1 or no PNAMES"};
    }
    return iwad;
}

OpenedWad OpenPwad(platform::FileSystem& files, const std::string& path, const std::string& shown) {
    OpenedWad pwad = OpenWad(files, path, shown);
    if (pwad.directory.IsIwad()) throw Refusal{shown + " is an IWAD, not a PWAD"};
    return pwad;
}

void LockFolderOf(platform::FileSystem& files, const std::string& path, const std::string& shown) {
    try {
        files.LockDirectoryOf(path);
    } catch (const platform::DosError& error) {
        // The lock is a file made in the folder: one that cannot be written
        // refuses it too, and that is the reason to give.
        const std::string folder = platform::DirectoryOf(path);
        if (::access(folder.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES)) {
            throw Refusal{shown + ": its folder cannot be written (" +
                          (errno == EROFS ? std::string("a read-only file system") : std::string("no permission")) +
                          "), so the merged PWAD cannot replace it there"};
        }
        // The lock says itself who holds the folder.
        if (error.Code() == platform::DosErrorCode::FileAlreadyOpen) throw Refusal{shown + ": " + error.what()};
        throw Refusal{shown + ": its folder cannot be locked for the merge (" + std::string(error.what()) + ")"};
    }
}

// Of the IWAD only the texture lumps are read; OpenIwad saw its PNAMES.
wad::TextureSet ReadIwadTextures(const OpenedWad& iwad, const std::string& shown) {
    std::optional<std::vector<std::uint8_t>> lumps[3];
    try {
        for (std::size_t k = 0; k < 3; ++k) {
            const auto at = wad::LastEntryNamed(iwad.directory, TextureLumpNames[k]);
            if (at) lumps[k] = wad::ReadLump(iwad.file, iwad.directory.entries[*at]);
        }
    } catch (const platform::DosError& error) {
        throw Refusal{shown + " cannot be read: " + error.what()};
    }
    auto lump = [&](std::size_t k) -> std::optional<Bytes> {
        if (!lumps[k]) return std::nullopt;
        return Bytes(*lumps[k]);
    };
    try {
        wad::TextureSet set;
        set.patchNames = wad::ReadPatchNames(*lump(2));
        set.textures = ReadTextures(lump(0), lump(1), set.patchNames.size(), shown);
        return set;
    } catch (const wad::TextureLumpError& error) {
        throw Refusal{shown + ": " + SafeText(error.what())};
    }
}

// A PWAD without a PNAMES of its own draws on the IWAD's. Only its texture
// lumps are read.
wad::TextureSet ReadPwadTextures(const platform::BinaryFile& file, const WadDirectory& directory,
                                 const std::vector<wad::PatchName>& iwadPatchNames, const std::string& shown) {
    try {
        wad::TextureSet set;
        const auto ownPatchNames = NamedLump(file, directory, PatchNames);
        set.patchNames = ownPatchNames ? wad::ReadPatchNames(*ownPatchNames) : iwadPatchNames;
        const auto texture1 = NamedLump(file, directory, Texture1);
        const auto texture2 = NamedLump(file, directory, Texture2);
        auto span = [](const std::optional<std::vector<std::uint8_t>>& lump) -> std::optional<Bytes> {
            if (!lump) return std::nullopt;
            return Bytes(*lump);
        };
        set.textures = ReadTextures(span(texture1), span(texture2), set.patchNames.size(), shown);
        return set;
    } catch (const wad::TextureLumpError& error) {
        throw Refusal{shown + ": " + SafeText(error.what())};
    } catch (const platform::DosError& error) {
        throw Refusal{shown + " cannot be read: " + error.what()};
    }
}

// A patch counts as held when either WAD has a lump of its name.
TextureMerge MergeSets(const OpenedWad& iwad, const OpenedWad& pwad, const wad::TextureSet& iwadSet,
                       const wad::TextureSet& pwadSet, const std::string& pwadShown) {
    wad::KeyTable<char> lumpNames(iwad.directory.entries.size() + pwad.directory.entries.size());
    for (const WadEntry& entry : iwad.directory.entries) lumpNames.Emplace(wad::NameKey(entry.name), 0);
    for (const WadEntry& entry : pwad.directory.entries) lumpNames.Emplace(wad::NameKey(entry.name), 0);
    try {
        return MergeTextureSets(iwadSet, pwadSet,
                                [&](const std::string& patch) { return lumpNames.Contains(wad::NameKey(patch)); });
    } catch (const wad::TextureLumpError& error) {
        throw Refusal{pwadShown + ": " + SafeText(error.what())};
    }
}

// Replaces the PWAD with the merge unless it holds the merge already: the
// rebuilt lumps from memory, every other lump, and the IWAD's flats and
// sprites, read from their files as it is written.
MergeOutcome::Pwad WriteMerge(platform::FileSystem& files, const std::string& pwadPath, const std::string& pwadShown,
                              const OpenedWad& pwad, const OpenedWad& iwad, const wad::TextureSet* merged,
                              bool iwadHasTexture2, const RangeMerge& ranges, const StopRequested& stopRequested) {
    std::optional<MergedTextureLumps> textures;
    if (merged) {
        textures = MergedTextureLumps{wad::WriteTextureLump(merged->textures), wad::WritePatchNames(merged->patchNames),
                                      iwadHasTexture2};
    }
    try {
        if ((!textures ||
             HoldsMerge(pwad.file, pwad.directory, textures->texture1, textures->patchNames, iwadHasTexture2)) &&
            HoldsRanges(pwad.directory, ranges)) {
            return MergeOutcome::Pwad::AlreadyHeld;
        }
        const auto rebuilt =
            RebuiltWad(pwad.directory, pwad.file.Size(), textures ? &*textures : nullptr, iwad.directory, ranges);
        if (!rebuilt) throw Refusal{pwadShown + ": merged, it would be larger than a WAD's offsets can reach"};
        auto check = [&] {
            if (stopRequested && stopRequested()) throw Stopped{};
        };
        files.ReplaceFileSafelyStreamed(pwadPath, [&](const platform::SafeReplacer::ContentSink& sink) {
            WriteRebuilt(
                *rebuilt, pwad.file, iwad.file,
                [&](Bytes bytes) {
                    check();
                    sink.put(bytes);
                },
                [&](const platform::BinaryFile& from, std::uint64_t offset, std::uint64_t size) {
                    check();
                    sink.copy(from, offset, size);
                });
        });
    } catch (const platform::DosError& error) {
        throw Refusal{pwadShown + " cannot be written: " + error.what()};
    }
    return MergeOutcome::Pwad::Written;
}

// The IWAD's pictures that the merged sprites draw mirrored under a name of
// their own, read and mirrored; a frame whose picture cannot be is left short.
void MirrorPictures(const OpenedWad& iwad, const std::string& iwadShown, RangeMerge& ranges) {
    for (auto lump = ranges.sprites.begin(); lump != ranges.sprites.end();) {
        if (!lump->mirrored) {
            ++lump;
            continue;
        }
        std::optional<std::vector<std::uint8_t>> mirrored;
        try {
            mirrored = MirroredPicture(wad::ReadLump(iwad.file, iwad.directory.entries[lump->entry]));
        } catch (const platform::DosError& error) {
            throw Refusal{iwadShown + " cannot be read: " + error.what()};
        }
        if (mirrored) {
            lump->bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*mirrored));
            ++lump;
        } else {
            ranges.framesLeftShort.push_back(lump->name.substr(0, 5));
            lump = ranges.sprites.erase(lump);
        }
    }
}

void CountRanges(const RangeMerge& ranges, MergeOutcome& outcome) {
    auto own = [](const std::vector<RangeLump>& lumps) {
        return static_cast<std::size_t>(std::ranges::count_if(lumps, [](const RangeLump& l) { return !l.fromIwad; }));
    };
    outcome.flats = ranges.flats.size();
    outcome.ownFlats = own(ranges.flats);
    outcome.sprites = ranges.sprites.size();
    outcome.framesLeftShort = ranges.framesLeftShort;
    for (const RangeLump& lump : ranges.sprites) {
        if (!lump.name.empty()) outcome.framesAlone.push_back(lump.name);
    }
    outcome.ownSprites = own(ranges.sprites);
}

// The merge's counts and what it left out.
void CountMerge(const wad::TextureSet& iwadSet, const TextureMerge& merge, MergeOutcome& outcome) {
    wad::KeyTable<char> iwadNames(iwadSet.textures.size());
    for (const TextureDefinition& texture : iwadSet.textures) iwadNames.Emplace(wad::NameKey(texture.name), 0);
    for (const TextureDefinition& texture : merge.merged.textures) {
        outcome.own += iwadNames.Contains(wad::NameKey(texture.name)) ? 0 : 1;
    }
    outcome.textures = merge.merged.textures.size();
    outcome.patchNames = merge.merged.patchNames.size();
    for (const LeftOutTexture& texture : merge.leftOut) {
        (texture.iwadStandsIn ? outcome.replaced : outcome.dropped).push_back(texture.name);
    }
}

MergeOutcome Merge(platform::FileSystem& files, doom2::DoomTwoFacts facts, const std::string& iwadPath,
                   const std::string& pwadPath, const StopRequested& stopRequested) {
    MergeOutcome outcome;
    outcome.iwadShown = SafeText(iwadPath);
    outcome.pwadShown = SafeText(pwadPath);
    const std::string& pwadShown = outcome.pwadShown;
    if (files.SameFile(iwadPath, pwadPath)) throw Refusal{"the IWAD and the PWAD are the same file, " + pwadShown};
    const OpenedWad iwad = OpenIwad(files, iwadPath, outcome.iwadShown);
    // What the engine will find is judged against this IWAD's own lumps: of
    // them the merge's judgement reads the flats alone.
    doom2::TakeIwadFlats(iwad.file, iwad.directory, iwadPath, facts);
    const OpenedWad pwad = OpenPwad(files, pwadPath, pwadShown);
    RangeMerge ranges = MergeRanges(iwad.directory, pwad.directory);
    const bool hasTextures = HasTextureLumps(pwad.directory);
    if (!hasTextures && !ranges.Any()) return outcome;
    LockFolderOf(files, pwadPath, pwadShown);

    std::optional<wad::TextureSet> merged;
    const bool iwadHasTexture2 = wad::LastEntryNamed(iwad.directory, Texture2).has_value();
    if (hasTextures) {
        const wad::TextureSet iwadSet = ReadIwadTextures(iwad, outcome.iwadShown);
        const wad::TextureSet pwadSet = ReadPwadTextures(pwad.file, pwad.directory, iwadSet.patchNames, pwadShown);
        TextureMerge merge = MergeSets(iwad, pwad, iwadSet, pwadSet, pwadShown);
        const MapUses uses = ReadMapUses(facts, pwad.file, pwad.directory, true, pwadShown);
        outcome.missing = MissingLookups(facts, merge.merged.textures, uses.textures, uses.slots);
        outcome.missingFlats = MissingFlats(facts, iwad, pwad, ranges, uses.flats);
        CountMerge(iwadSet, merge, outcome);
        outcome.texturesMerged = true;
        merged = std::move(merge.merged);
    } else {
        outcome.missingFlats = MissingFlats(facts, iwad, pwad, ranges,
                                            ReadMapUses(facts, pwad.file, pwad.directory, false, pwadShown).flats);
    }
    MirrorPictures(iwad, outcome.iwadShown, ranges);
    CountRanges(ranges, outcome);
    outcome.pwad = WriteMerge(files, pwadPath, pwadShown, pwad, iwad, merged ? &*merged : nullptr, iwadHasTexture2,
                              ranges, stopRequested);
    return outcome;
}

// What the merge did to the PWAD, in words.
void AddDone(const MergeOutcome& outcome, MergeResult& result) {
    const std::string& iwad = outcome.iwadShown;
    const std::string& pwad = outcome.pwadShown;
    switch (outcome.pwad) {
        case MergeOutcome::Pwad::NothingToMerge:
            result.lines.push_back(pwad + " has no texture lumps, flats or sprites of its own: nothing to merge.");
            return;
        case MergeOutcome::Pwad::AlreadyHeld:
            result.lines.push_back(pwad + " already holds the " +
                                   (outcome.flats + outcome.sprites == 0 ? "textures of " : "merge with ") + iwad +
                                   ": nothing changed.");
            return;
        case MergeOutcome::Pwad::Written:
            if (outcome.texturesMerged) {
                result.lines.push_back("Merged the textures of " + iwad + " into " + pwad + ": " +
                                       std::to_string(outcome.textures) + " textures, " + std::to_string(outcome.own) +
                                       " of them the PWAD's own; " + std::to_string(outcome.patchNames) +
                                       " patch names.");
            }
            // One F_START..F_END and one S_START..S_END: a vanilla engine
            // reads no other, and with a plain -file only the PWAD's.
            if (outcome.flats != 0) {
                result.lines.push_back("Merged the flats of " + iwad + " into " + pwad +
                                       " between F_START and F_END: " + std::to_string(outcome.flats) + " flats, " +
                                       std::to_string(outcome.ownFlats) + " of them the PWAD's.");
            }
            if (outcome.sprites != 0) {
                result.lines.push_back("Merged the sprites of " + iwad + " into " + pwad +
                                       " between S_START and S_END: " + std::to_string(outcome.sprites) +
                                       " sprite lumps, " + std::to_string(outcome.ownSprites) + " of them the PWAD's.");
            }
            // The merged definitions draw on this IWAD's patches, which another
            // IWAD (DOOM II's own against Freedoom's) need not hold by those names.
            result.lines.push_back("Play it with " + iwad +
                                   (outcome.texturesMerged ? ": the textures now draw on its patches."
                                                           : std::string(": the PWAD now holds its ") +
                                                                 (outcome.flats == 0     ? "sprites."
                                                                  : outcome.sprites == 0 ? "flats."
                                                                                         : "flats and sprites.")));
            if (!outcome.framesAlone.empty()) {
                result.lines.push_back(
                    SafeText("Note: rotations of the IWAD's sprite frames drawn by a lump shared with a frame the "
                             "PWAD replaces, kept under names of their own (mirrored where the lump drew them so): " +
                             JoinedNames(outcome.framesAlone)) +
                    ".");
            }
            // Kept as the IWAD defines them, they are there for the engine: a note.
            if (!outcome.replaced.empty()) {
                result.lines.push_back(
                    SafeText("Note: textures of the PWAD's own kept as the IWAD defines them, as no WAD holds a "
                             "patch of theirs: " +
                             JoinedNames(outcome.replaced)) +
                    ".");
            }
            return;
    }
}

// Each reason the engine still stops is a line and a part of the one-line reason.
void AddStops(const MergeOutcome& outcome, MergeResult& result) {
    std::vector<std::string> reasons;
    auto stop = [&](const std::string& line, const std::string& reason) {
        result.lines.push_back(line);
        reasons.push_back(reason);
    };
    if (!outcome.dropped.empty()) {
        const std::string text =
            SafeText("textures left out, as no WAD holds a patch of theirs: " + JoinedNames(outcome.dropped));
        stop("The " + text + ".", text);
    }
    if (!outcome.missing.empty()) {
        const std::string text =
            "DOOM II still stops on textures nothing defines: " + SafeText(JoinedNames(outcome.missing));
        stop(text + ".", text);
    }
    if (!outcome.missingFlats.empty()) {
        // "R_FlatNumForName: ... not found" as the map loads, or a flat past
        // the engine's table as it is drawn.
        const std::string text =
            "DOOM II still stops on flats it cannot draw: " + SafeText(JoinedNames(outcome.missingFlats));
        stop(text + ".", text);
    }
    if (!outcome.framesLeftShort.empty()) {
        // The engine stops at start-up on a frame with some of its eight rotations.
        const std::string text = SafeText(
            "sprite frames of the IWAD's left without a rotation: a lump of a frame the PWAD replaces draws it "
            "mirrored, and its picture cannot be read to be mirrored: " +
            JoinedNames(outcome.framesLeftShort));
        stop("The " + text + ".", text);
    }
    if (reasons.empty()) return;
    result.status = EngineStops;
    result.reason = outcome.pwadShown + ": ";
    for (std::size_t i = 0; i < reasons.size(); ++i) result.reason += (i ? "; " : "") + reasons[i];
}

MergeResult Worded(const MergeOutcome& outcome) {
    MergeResult result;
    AddDone(outcome, result);
    AddStops(outcome, result);
    return result;
}

}  // namespace

MergeResult MergeTextures(platform::FileSystem& files, const std::string& dataDirectory, const std::string& iwadPath,
                          const std::string& pwadPath, const StopRequested& stopRequested) {
    try {
        return Worded(Merge(files, doom2::ReadDoomTwoFacts(files, dataDirectory), iwadPath, pwadPath, stopRequested));
    } catch (const doom2::FactsError& error) {
        return {MergeRefused, {}, SafeText(error.what())};
    } catch (const Refusal& refusal) {
        return {MergeRefused, {}, refusal.reason};
    } catch (const Stopped&) {
        return {
            MergeRefused, {}, SafeText(pwadPath) + ": the merge was stopped by a signal; the PWAD is left as it was"};
    } catch (const std::bad_alloc&) {
        return {MergeRefused, {}, SafeText(pwadPath) + ": not enough memory to merge it"};
    }
}

int RunMergeCommand(const std::vector<std::string>& arguments, const std::string& dataDirectory, std::ostream& out,
                    std::ostream& err) {
    if (arguments.size() != 2) {
        err << "usage: vornhalder " << MergeOption << " IWAD PWAD\n";
        return MergeRefused;
    }
    MergeResult result;
    {
        // A signal stops the merge where it stands: the temporary goes, and
        // the lock with `files`; the signal is raised again once they are gone.
        const platform::CaughtEndingSignals signals(platform::CaughtEndingSignals::AtEnd::RaiseAgain);
        {
            platform::FileSystem files;
            // Each step of the files, the last sync and the rename among them, looks first.
            files.SetFaultHook([&](platform::FileOperation, const std::string&) {
                if (signals.Caught() != 0) throw Stopped{};
            });
            result =
                MergeTextures(files, dataDirectory, arguments[0], arguments[1], [&] { return signals.Caught() != 0; });
        }
    }
    for (const std::string& line : result.lines) out << line << "\n";
    out.flush();
    if (!result.reason.empty()) err << "vornhalder: " << result.reason << "\n";
    // The status says what became of the PWAD, which a lost summary does not change.
    if (!out) err << "vornhalder: the summary could not be written to standard output\n";
    return result.status;
}

}  // namespace vorn::merge
