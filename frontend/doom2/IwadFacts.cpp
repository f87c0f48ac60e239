/*
 * Replaces the shipped lists in a DoomTwoFacts with what an IWAD itself holds. TakeIwadLumps opens
 * the file and reads its directory, while TakeIwadFlats gets both from its caller; each then runs
 * ReadIwad inside Worded, which turns lower-level errors into FactsError. ReadIwad checks the
 * form, the texture lumps and the flat range before its first write to `facts`, so an IWAD refused
 * by these checks leaves them as they were.
 */
#include "frontend/doom2/IwadFacts.h"

#include "frontend/doom2/MapSlots.h"
#include "frontend/doom2/SafeText.h"
#include "frontend/doom2/SpriteNames.h"
#include "platform/DosError.h"
#include "wad/Maps.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

#include <map>
#include <new>
#include <optional>

namespace vorn::doom2 {

namespace {

// The names of the lumps the engine draws as its flats or sprites.
std::optional<std::set<std::string>> RangeNames(const wad::WadDirectory& directory, std::string_view start,
                                                std::string_view end) {
    // The range holds indexes into directory.entries. The set folds repeated names into one;
    // nullopt stays distinct from an empty set, and ReadIwad refuses only nullopt.
    const auto lumps = wad::EngineRange(directory, start, end);
    if (!lumps) return std::nullopt;
    std::set<std::string> names;
    for (const std::size_t i : *lumps) names.insert(directory.entries[i].name);
    return names;
}

// With `flatsOnly`, of the lumps only the flats are taken, after every check.
void ReadIwad(const platform::BinaryFile& file, const wad::WadDirectory& directory, const std::string& iwadPath,
              DoomTwoFacts& facts, bool flatsOnly = false) {
    // For messages only; the facts keep the path as given.
    const std::string shown = SafeText(iwadPath);
    // Asked before the map form, so a PWAD with a MAP01 is still told that it is a PWAD.
    if (!directory.IsIwad())
        throw FactsError(shown + " is a PWAD, not an IWAD: name DOOM II's IWAD (DOOM2.WAD, freedoom2.wad)");
    if (!IsDoomTwoForm(directory))
        throw FactsError(
            shown +
            " is no DOOM II IWAD (it has no MAP01 to MAP99): a DOOM IWAD's textures and maps are not DOOM II's");
    const auto pnames = wad::LastEntryNamed(directory, "PNAMES");
    const auto texture1 = wad::LastEntryNamed(directory, "TEXTURE1");
    if (!pnames || !texture1)
        throw FactsError(shown + " has no " + (pnames ? "TEXTURE1" : "PNAMES") + ": no DOOM II engine starts with it");
    // Read before the textures, whose reader is given the number of patch names.
    const std::vector<wad::PatchName> patchNames = wad::ReadPatchNames(wad::ReadLump(file, directory.entries[*pnames]));
    std::vector<std::string> order, order2;
    std::map<std::string, int> heights;
    for (const auto& texture :
         wad::ReadTextureLump(wad::ReadLump(file, directory.entries[*texture1]), "TEXTURE1", patchNames.size())) {
        order.push_back(texture.name);
        // emplace keeps the first height of a name: one listed with 128 in TEXTURE1 and 64 in
        // TEXTURE2 stays at 128.
        heights.emplace(texture.name, texture.Height());
    }
    // May be absent, but one that is there must be readable like TEXTURE1.
    if (const auto texture2 = wad::LastEntryNamed(directory, "TEXTURE2")) {
        for (const auto& texture :
             wad::ReadTextureLump(wad::ReadLump(file, directory.entries[*texture2]), "TEXTURE2", patchNames.size())) {
            order2.push_back(texture.name);
            heights.emplace(texture.name, texture.Height());
        }
    }
    auto flats = RangeNames(directory, "F_START", "F_END");
    if (!flats) throw FactsError(shown + " has no flats between F_START and F_END: no DOOM II engine starts with it");
    // Comes after the texture lumps were parsed, so both callers refuse the same IWADs up to here.
    // iwadPath is not set on this way out.
    if (flatsOnly) {
        facts.flats = std::move(*flats);
        return;
    }
    facts.textureOrder = std::move(order);
    facts.texture2Order = std::move(order2);
    facts.heights.doomTwo = std::move(heights);
    // `order` has been moved from by now, so the first name is taken from the facts; without
    // textures it is empty.
    facts.heights.doomTwoZero = facts.textureOrder.empty() ? std::string() : facts.textureOrder.front();
    // The set still holds the shipped names, which must go before the IWAD's two lists are joined
    // in it.
    facts.textures.clear();
    facts.textures.insert(facts.textureOrder.begin(), facts.textureOrder.end());
    facts.textures.insert(facts.texture2Order.begin(), facts.texture2Order.end());
    facts.flats = std::move(*flats);
    // Each frame a sprite lump draws, mirrored ones too; an IWAD without
    // sprites leaves the shipped frames as they are.
    if (const auto sprites = wad::EngineRange(directory, "S_START", "S_END")) {
        facts.spriteFrames.clear();
        for (const std::size_t i : *sprites) {
            if (const auto read = ReadSpriteName(directory.entries[i].name)) {
                for (const char frame : read->frames) facts.spriteFrames.insert(read->sprite + frame);
            }
        }
    }
    facts.patches.clear();
    for (const wad::WadEntry& entry : directory.entries) facts.patches.insert(entry.name);
    facts.iwadMaps.clear();
    for (const wad::MapEntries& map : wad::FindMaps(directory))
        facts.iwadMaps.insert(directory.entries[map.marker].name);
    facts.iwadPath = iwadPath;
}

// Each fault of the IWAD in words for the player.
template <typename Read>
void Worded(const std::string& iwadPath, Read read) {
    // FactsError is none of the types caught below, so ReadIwad's own messages pass through
    // unchanged.
    const std::string shown = SafeText(iwadPath);
    try {
        read();
    } catch (const platform::DosError& error) {
        throw FactsError("cannot read the IWAD " + shown + ": " + SafeText(error.what()));
    } catch (const wad::WadFormatError& error) {
        throw FactsError("the IWAD " + shown + " cannot be read as a WAD: " + SafeText(error.what()));
    } catch (const wad::TextureLumpError& error) {
        throw FactsError("the IWAD " + shown + " stops the engine at start-up: " + SafeText(error.what()));
    } catch (const std::bad_alloc&) {
        throw FactsError("the IWAD " + shown + " is too large to read");
    }
}

}  // namespace

void TakeIwadLumps(platform::FileSystem& files, const std::string& iwadPath, DoomTwoFacts& facts) {
    Worded(iwadPath, [&] {
        // Opened inside Worded, so that a failure to open is worded too, and kept open while
        // ReadIwad fetches lumps from it.
        const platform::BinaryFile file = files.OpenBinary(iwadPath, platform::BinaryAccess::Read);
        ReadIwad(file, wad::ReadWadDirectory(file), iwadPath, facts);
    });
}

void TakeIwadFlats(const platform::BinaryFile& file, const wad::WadDirectory& directory, const std::string& iwadPath,
                   DoomTwoFacts& facts) {
    // `directory` must be the one read from `file`, since its entries say which lumps to read
    // there.
    Worded(iwadPath, [&] { ReadIwad(file, directory, iwadPath, facts, true); });
}

DoomTwoFacts ReadFactsAgainst(platform::FileSystem& files, const std::string& dataDirectory,
                              const std::string& iwadPath) {
    // The shipped facts come first: they supply the rules an IWAD does not hold, and the sprite
    // frames if it has no sprite range.
    DoomTwoFacts facts = ReadDoomTwoFacts(files, dataDirectory);
    if (!iwadPath.empty()) TakeIwadLumps(files, iwadPath, facts);
    return facts;
}

}  // namespace vorn::doom2
