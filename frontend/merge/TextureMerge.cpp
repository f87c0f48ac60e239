#include "frontend/merge/TextureMerge.h"

#include "frontend/merge/EngineLookups.h"
#include "frontend/merge/MergedWad.h"
#include "frontend/report/ConversionReport.h"
#include "frontend/report/DoomTwoFacts.h"
#include "platform/DosError.h"
#include "wad/LittleEndian.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

#include <map>
#include <new>
#include <optional>
#include <set>
#include <unordered_set>

namespace vorn::merge {

namespace {

using wad::TextureDefinition;
using wad::WadDirectory;
using wad::WadEntry;
using report::SafeText;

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

// MAPnn gives nn; ExMy gives 0 (a slot DOOM II has no sky for); anything else nothing.
std::optional<int> MapNumber(const std::string& name) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.size() == 5 && name.starts_with("MAP") && digit(name[3]) && digit(name[4])) {
        return (name[3] - '0') * 10 + (name[4] - '0');
    }
    if (name.size() == 4 && name[0] == 'E' && name[2] == 'M' && digit(name[1]) && digit(name[3])) return 0;
    return std::nullopt;
}

struct MapUses {
    std::vector<MapTextureUse> textures;
    std::vector<int> numbers;
};

// Every name the maps' sidedefs use, with the maps that use it. A name
// beginning with '-' is the engine's "no texture".
MapUses ReadMapUses(Bytes file, const WadDirectory& directory) {
    MapUses uses;
    std::map<std::string, std::set<std::string>> maps;
    std::string marker;
    for (const WadEntry& entry : directory.entries) {
        if (const auto number = MapNumber(entry.name)) {
            marker = entry.name;
            if (*number > 0) uses.numbers.push_back(*number);
            continue;
        }
        if (entry.name != "SIDEDEFS" || marker.empty()) continue;
        const Bytes sidedefs = LumpBytes(file, entry);
        for (std::size_t at = 0; at + wad::SidedefRecord::Size <= sidedefs.size(); at += wad::SidedefRecord::Size) {
            const Bytes record = sidedefs.subspan(at, wad::SidedefRecord::Size);
            for (const wad::Field slot : wad::SidedefRecord::TextureSlots) {
                const std::string name = wad::LookupName(wad::FieldBytes(record, slot));
                if (!name.starts_with('-')) maps[name].insert(marker);
            }
        }
    }
    for (const auto& [name, users] : maps) {
        std::string list;
        for (const std::string& map : users) list += (list.empty() ? "" : " ") + map;
        uses.textures.push_back({name, list});
    }
    return uses;
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

struct OpenedWad {
    platform::BinaryFile file;
    WadDirectory directory;
};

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

std::vector<std::uint8_t> ReadWhole(const platform::BinaryFile& file, const std::string& shown) {
    try {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
        file.ReadAt(0, bytes);
        return bytes;
    } catch (const platform::DosError& error) {
        throw Refusal{shown + " cannot be read: " + error.what()};
    }
}

MergeResult Merge(platform::FileSystem& files, const report::DoomTwoFacts& facts, const std::string& iwadPath,
                  const std::string& pwadPath) {
    const std::string iwadShown = SafeText(iwadPath);
    const std::string pwadShown = SafeText(pwadPath);
    if (files.SameFile(iwadPath, pwadPath)) throw Refusal{"the IWAD and the PWAD are the same file, " + pwadShown};

    const OpenedWad iwad = OpenWad(files, iwadPath, iwadShown);
    if (iwad.directory.identification != "IWAD") throw Refusal{iwadShown + " is a PWAD, not an IWAD"};
    if (!wad::LastEntryNamed(iwad.directory, "MAP01")) {
        throw Refusal{iwadShown + " is no DOOM II IWAD: it has no MAP01"};
    }
    const auto iwadTexture1 = wad::LastEntryNamed(iwad.directory, Texture1);
    const auto iwadPatchNames = wad::LastEntryNamed(iwad.directory, PatchNames);
    if (!iwadTexture1 || !iwadPatchNames) throw Refusal{iwadShown + " has no TEXTURE1 or no PNAMES"};

    OpenedWad pwad = OpenWad(files, pwadPath, pwadShown);
    if (pwad.directory.identification != "PWAD") throw Refusal{pwadShown + " is an IWAD, not a PWAD"};
    MergeResult result;
    if (!HasTextureLumps(pwad.directory)) {
        result.lines.push_back(pwadShown + " has no texture lumps: nothing to merge.");
        return result;
    }
    try {
        files.LockDirectoryOf(pwadPath);
    } catch (const platform::DosError& error) {
        throw Refusal{pwadShown + ": another run of the suite works in its folder (" + error.what() + ")"};
    }
    const std::vector<std::uint8_t> pwadBytes = ReadWhole(pwad.file, pwadShown);

    // Of the IWAD only the texture lumps are read.
    std::optional<std::vector<std::uint8_t>> iwadLumps[3];
    try {
        for (std::size_t k = 0; k < 3; ++k) {
            const auto at = wad::LastEntryNamed(iwad.directory, TextureLumpNames[k]);
            if (at) iwadLumps[k] = wad::ReadLump(iwad.file, iwad.directory.entries[*at]);
        }
    } catch (const platform::DosError& error) {
        throw Refusal{iwadShown + " cannot be read: " + error.what()};
    }
    auto iwadLump = [&](std::size_t k) -> std::optional<Bytes> {
        if (!iwadLumps[k]) return std::nullopt;
        return Bytes(*iwadLumps[k]);
    };
    wad::TextureSet iwadSet;
    wad::TextureSet pwadSet;
    try {
        iwadSet.patchNames = wad::ReadPatchNames(*iwadLump(2));
        iwadSet.textures = ReadTextures(iwadLump(0), iwadLump(1), iwadSet.patchNames.size(), iwadShown);
    } catch (const wad::TextureLumpError& error) {
        throw Refusal{iwadShown + ": " + SafeText(error.what())};
    }
    try {
        const auto ownPatchNames = NamedLump(pwadBytes, pwad.directory, PatchNames);
        pwadSet.patchNames = ownPatchNames ? wad::ReadPatchNames(*ownPatchNames) : iwadSet.patchNames;
        pwadSet.textures =
            ReadTextures(NamedLump(pwadBytes, pwad.directory, Texture1), NamedLump(pwadBytes, pwad.directory, Texture2),
                         pwadSet.patchNames.size(), pwadShown);
    } catch (const wad::TextureLumpError& error) {
        throw Refusal{pwadShown + ": " + SafeText(error.what())};
    }

    std::unordered_set<std::string> lumpNames;
    for (const WadEntry& entry : iwad.directory.entries) lumpNames.insert(entry.name);
    for (const WadEntry& entry : pwad.directory.entries) lumpNames.insert(entry.name);
    wad::TextureMerge merge;
    try {
        merge = wad::MergeTextureSets(iwadSet, pwadSet,
                                      [&](const std::string& patch) { return lumpNames.contains(patch); });
    } catch (const wad::TextureLumpError& error) {
        throw Refusal{pwadShown + ": " + SafeText(error.what())};
    }

    const MapUses uses = ReadMapUses(pwadBytes, pwad.directory);
    const std::vector<std::string> missing = MissingLookups(facts, merge.merged.textures, uses.textures, uses.numbers);

    const bool iwadHasTexture2 = wad::LastEntryNamed(iwad.directory, Texture2).has_value();
    const std::vector<std::uint8_t> texture1 = wad::WriteTextureLump(merge.merged.textures);
    const std::vector<std::uint8_t> patchNames = wad::WritePatchNames(merge.merged.patchNames);
    if (HoldsMerge(pwadBytes, pwad.directory, texture1, patchNames, iwadHasTexture2)) {
        result.lines.push_back(pwadShown + " already holds the textures of " + iwadShown + ": nothing changed.");
    } else {
        const auto rebuilt = RebuiltWad(pwadBytes, pwad.directory, texture1, patchNames, iwadHasTexture2);
        if (!rebuilt) throw Refusal{pwadShown + ": merged, it would be larger than a WAD's offsets can reach"};
        try {
            files.ReplaceFileSafely(pwadPath, *rebuilt);
        } catch (const platform::DosError& error) {
            throw Refusal{pwadShown + " cannot be written: " + error.what()};
        }
        std::size_t own = 0;
        std::unordered_set<std::string> iwadNames;
        for (const TextureDefinition& texture : iwadSet.textures) iwadNames.insert(texture.name);
        for (const TextureDefinition& texture : merge.merged.textures) own += iwadNames.contains(texture.name) ? 0 : 1;
        result.lines.push_back("Merged the textures of " + iwadShown + " into " + pwadShown + ": " +
                               std::to_string(merge.merged.textures.size()) + " textures, " + std::to_string(own) +
                               " of them the PWAD's own; " + std::to_string(merge.merged.patchNames.size()) +
                               " patch names.");
        // The merged definitions draw on this IWAD's patches, which another
        // IWAD (DOOM II's own against Freedoom's) need not hold by those names.
        result.lines.push_back("Play it with " + iwadShown + ": the textures now draw on its patches.");
    }

    std::vector<std::string> reasons;
    std::vector<std::string> dropped;
    std::vector<std::string> replaced;
    for (const wad::LeftOutTexture& texture : merge.leftOut) {
        (texture.iwadStandsIn ? replaced : dropped).push_back(texture.name);
    }
    if (!dropped.empty()) {
        const std::string line = "textures left out, as no WAD holds a patch of theirs: " + JoinedNames(dropped);
        result.lines.push_back("The " + SafeText(line) + ".");
        reasons.push_back(SafeText(line));
    }
    if (!replaced.empty()) {
        const std::string line =
            "textures of the PWAD's own kept as the IWAD defines them, as no WAD holds a patch of theirs: " +
            JoinedNames(replaced);
        result.lines.push_back("The " + SafeText(line) + ".");
        reasons.push_back(SafeText(line));
    }
    if (!missing.empty()) {
        const std::string line = "DOOM II still stops on textures nothing defines: " + SafeText(JoinedNames(missing));
        result.lines.push_back(line + ".");
        reasons.push_back(line);
    }
    if (!reasons.empty()) {
        result.status = EngineStops;
        result.reason = pwadShown + ": ";
        for (std::size_t i = 0; i < reasons.size(); ++i) result.reason += (i ? "; " : "") + reasons[i];
    }
    return result;
}

}  // namespace

MergeResult MergeTextures(platform::FileSystem& files, const std::string& dataDirectory, const std::string& iwadPath,
                          const std::string& pwadPath) {
    try {
        return Merge(files, report::ReadDoomTwoFacts(files, dataDirectory), iwadPath, pwadPath);
    } catch (const report::FactsError& error) {
        return {MergeRefused, {}, SafeText(error.what())};
    } catch (const Refusal& refusal) {
        return {MergeRefused, {}, refusal.reason};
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
    platform::FileSystem files;
    const MergeResult result = MergeTextures(files, dataDirectory, arguments[0], arguments[1]);
    for (const std::string& line : result.lines) out << line << "\n";
    out.flush();
    if (!result.reason.empty()) err << "vornhalder: " << result.reason << "\n";
    if (!out) {
        err << "vornhalder: the standard output cannot be written\n";
        return MergeRefused;
    }
    return result.status;
}

}  // namespace vorn::merge
