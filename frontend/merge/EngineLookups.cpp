#include "frontend/merge/EngineLookups.h"

#include "frontend/doom2/StartUpLookups.h"

#include "wad/KeyTable.h"

#include <set>

namespace vorn::merge {

std::vector<std::string> MissingLookups(const doom2::DoomTwoFacts& facts,
                                        const std::vector<wad::TextureDefinition>& textures,
                                        const std::vector<MapTextureUse>& mapTextures,
                                        const std::vector<std::optional<int>>& mapSlots) {
    using Kind = doom2::MissingLookup::Kind;
    std::vector<std::string> names;
    names.reserve(textures.size());
    for (const wad::TextureDefinition& texture : textures) names.push_back(texture.name);
    std::vector<std::string> missing;
    std::set<std::string> skies;
    for (const doom2::MissingLookup& lookup : doom2::MissingStartUpLookups(facts, names, mapSlots)) {
        switch (lookup.kind) {
            case Kind::Switch: missing.push_back(lookup.name + " (switch list)"); break;
            case Kind::AnimationEnd: missing.push_back(lookup.name + " (animation from " + lookup.first + ")"); break;
            case Kind::AnimationCycle:
                missing.push_back(lookup.first + " to " + lookup.name +
                                  " (animation: the last comes before the first)");
                break;
            case Kind::Sky:
            case Kind::SkyOfSlots: skies.insert(lookup.name); break;
        }
    }
    for (const std::string& sky : skies) missing.push_back(sky + " (sky)");
    wad::KeyTable<char> defined(names.size());
    for (const std::string& name : names) defined.Emplace(wad::NameKey(name), 0);
    for (const MapTextureUse& use : mapTextures) {
        if (!defined.Contains(wad::NameKey(use.name))) missing.push_back(use.name + " (" + use.maps + ")");
    }
    return missing;
}

}  // namespace vorn::merge
