/*
 * Builds one texture set from an IWAD's and a PWAD's. It first fixes the merged patch name list
 * and an index from name to position, then walks the IWAD's textures and last the PWAD's.
 * Definitions taken from the PWAD pass through that index, while the IWAD's are copied unchanged
 * because their patch numbers still hold. A definition with a patch that patchHeld denies is
 * recorded in leftOut.
 */
#include "frontend/merge/TextureSetMerge.h"

#include "wad/KeyTable.h"

namespace vorn::merge {

using wad::KeyTable;
using wad::MaxSignedShort;
using wad::NameKey;
using wad::PatchName;
using wad::TextureDefinition;
using wad::TextureLumpError;

TextureMerge MergeTextureSets(const wad::TextureSet& iwad, const wad::TextureSet& pwad,
                              const std::function<bool(const std::string& patchName)>& patchHeld) {
    TextureMerge result;
    std::vector<PatchName>& names = result.merged.patchNames;
    names = iwad.patchNames;
    KeyTable<std::uint16_t> index(iwad.patchNames.size() + pwad.patchNames.size());
    auto add = [&](const PatchName& name) {
        if (index.Contains(NameKey(name.name))) return;
        // The current size becomes the new name's index, so an index of MaxSignedShort still fits
        // and the next one throws.
        if (names.size() > MaxSignedShort) {
            throw TextureLumpError("the merged PNAMES would hold more than " + std::to_string(MaxSignedShort + 1) +
                                   " names");
        }
        index.Emplace(NameKey(name.name), static_cast<std::uint16_t>(names.size()));
        names.push_back(name);
    };
    // The IWAD's names keep their places, even where one repeats.
    for (std::size_t i = iwad.patchNames.size(); i-- > 0;) {
        // Going backwards lets the lowest position win: a name at 3 and 7 ends up indexed as 3.
        index.Assign(NameKey(iwad.patchNames[i].name), static_cast<std::uint16_t>(i));
    }
    if (names.size() > MaxSignedShort + 1) {
        throw TextureLumpError("the IWAD's PNAMES holds more than " + std::to_string(MaxSignedShort + 1) + " names");
    }
    // Every PWAD name is entered, used or not, so renumbered can dereference Find without a null
    // check.
    for (const PatchName& name : pwad.patchNames) add(name);

    auto complete = [&](const TextureDefinition& texture, const std::vector<PatchName>& itsNames) {
        for (std::size_t k = 0; k < texture.PatchCount(); ++k) {
            if (!patchHeld(itsNames[texture.PatchIndex(k)].name)) return false;
        }
        return true;
    };
    // Takes its texture by value, so the PWAD's set stays unaltered.
    auto renumbered = [&](TextureDefinition texture) {
        for (std::size_t k = 0; k < texture.PatchCount(); ++k) {
            texture.SetPatchIndex(k, *index.Find(NameKey(pwad.patchNames[texture.PatchIndex(k)].name)));
        }
        return texture;
    };

    KeyTable<std::size_t> pwadTexture(pwad.textures.size());
    for (std::size_t i = 0; i < pwad.textures.size(); ++i) pwadTexture.Emplace(NameKey(pwad.textures[i].name), i);
    KeyTable<char> iwadNames(iwad.textures.size());
    std::vector<TextureDefinition>& textures = result.merged.textures;
    textures.reserve(iwad.textures.size() + pwad.textures.size());
    for (std::size_t i = 0; i < iwad.textures.size(); ++i) {
        const TextureDefinition& own = iwad.textures[i];
        iwadNames.Emplace(NameKey(own.name), 0);
        const std::size_t* found = pwadTexture.Find(NameKey(own.name));
        // For texture 0 a PWAD definition of the same name is dropped without an entry in leftOut.
        if (i > 0 && found) {
            const TextureDefinition& theirs = pwad.textures[*found];
            if (complete(theirs, pwad.patchNames)) {
                textures.push_back(renumbered(theirs));
                continue;
            }
            result.leftOut.push_back({theirs.name, complete(own, iwad.patchNames)});
            if (result.leftOut.back().iwadStandsIn) textures.push_back(own);
            continue;
        }
        if (complete(own, iwad.patchNames)) {
            textures.push_back(own);
        } else {
            result.leftOut.push_back({own.name, false});
        }
    }
    for (const TextureDefinition& texture : pwad.textures) {
        // Names the IWAD has were settled above. A name repeated within the PWAD alone is kept
        // each time.
        if (iwadNames.Contains(NameKey(texture.name))) continue;
        if (complete(texture, pwad.patchNames)) {
            textures.push_back(renumbered(texture));
        } else {
            result.leftOut.push_back({texture.name, false});
        }
    }
    return result;
}

}  // namespace vorn::merge
