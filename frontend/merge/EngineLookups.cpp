#include "frontend/merge/EngineLookups.h"

#include <set>
#include <unordered_map>

namespace vorn::merge {

std::vector<std::string> MissingLookups(const report::DoomTwoFacts& facts,
                                        const std::vector<wad::TextureDefinition>& textures,
                                        const std::vector<MapTextureUse>& mapTextures,
                                        const std::vector<int>& mapNumbers) {
    std::unordered_map<std::string, std::size_t> number;
    for (std::size_t i = 0; i < textures.size(); ++i) number.emplace(textures[i].name, i);
    auto defined = [&](const std::string& name) { return number.contains(name); };
    std::vector<std::string> missing;
    for (const auto& [on, off] : facts.switches) {
        for (const std::string& name : {on, off}) {
            if (!defined(name)) missing.push_back(name + " (switch list)");
        }
    }
    for (const auto& [first, last] : facts.animations) {
        if (!defined(first)) continue;
        if (!defined(last)) {
            missing.push_back(last + " (animation from " + first + ")");
        } else if (number.at(last) <= number.at(first)) {
            missing.push_back(first + " to " + last + " (animation: the last comes before the first)");
        }
    }
    std::set<std::string> skies(facts.skyAlways.begin(), facts.skyAlways.end());
    for (const report::SkyRule& rule : facts.skies) {
        for (const int map : mapNumbers) {
            if (map >= rule.first && map <= rule.last) skies.insert(rule.texture);
        }
    }
    for (const std::string& sky : skies) {
        if (!defined(sky)) missing.push_back(sky + " (sky)");
    }
    for (const MapTextureUse& use : mapTextures) {
        if (!defined(use.name)) missing.push_back(use.name + " (" + use.maps + ")");
    }
    return missing;
}

}  // namespace vorn::merge
