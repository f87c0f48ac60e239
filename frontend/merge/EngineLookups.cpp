#include "frontend/merge/EngineLookups.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace vorn::merge {

const std::vector<std::string_view>& SwitchTextures() {
    // In the engine's order: DOOM's first episode, the registered episodes,
    // then DOOM II's own.
    static const std::vector<std::string_view> names = {
        "SW1BRCOM", "SW2BRCOM", "SW1BRN1", "SW2BRN1", "SW1BRN2", "SW2BRN2", "SW1BRNGN", "SW2BRNGN",
        "SW1BROWN", "SW2BROWN", "SW1COMM", "SW2COMM", "SW1COMP", "SW2COMP", "SW1DIRT", "SW2DIRT",
        "SW1EXIT", "SW2EXIT", "SW1GRAY", "SW2GRAY", "SW1GRAY1", "SW2GRAY1", "SW1METAL", "SW2METAL",
        "SW1PIPE", "SW2PIPE", "SW1SLAD", "SW2SLAD", "SW1STARG", "SW2STARG", "SW1STON1", "SW2STON1",
        "SW1STON2", "SW2STON2", "SW1STONE", "SW2STONE", "SW1STRTN", "SW2STRTN", "SW1BLUE", "SW2BLUE",
        "SW1CMT", "SW2CMT", "SW1GARG", "SW2GARG", "SW1GSTON", "SW2GSTON", "SW1HOT", "SW2HOT",
        "SW1LION", "SW2LION", "SW1SATYR", "SW2SATYR", "SW1SKIN", "SW2SKIN", "SW1VINE", "SW2VINE",
        "SW1WOOD", "SW2WOOD", "SW1PANEL", "SW2PANEL", "SW1ROCK", "SW2ROCK", "SW1MET2", "SW2MET2",
        "SW1WDMET", "SW2WDMET", "SW1BRIK", "SW2BRIK", "SW1MOD1", "SW2MOD1", "SW1ZIM", "SW2ZIM",
        "SW1STON6", "SW2STON6", "SW1TEK", "SW2TEK", "SW1MARB", "SW2MARB", "SW1SKULL", "SW2SKULL",
    };
    return names;
}

const std::vector<TextureAnimation>& TextureAnimations() {
    static const std::vector<TextureAnimation> animations = {
        {"BLODGR1", "BLODGR4"},   {"SLADRIP1", "SLADRIP3"}, {"BLODRIP1", "BLODRIP4"}, {"FIREWALA", "FIREWALL"},
        {"GSTFONT1", "GSTFONT3"}, {"FIRELAV3", "FIRELAVA"}, {"FIREMAG1", "FIREMAG3"}, {"FIREBLU1", "FIREBLU2"},
        {"ROCKRED1", "ROCKRED3"}, {"BFALL1", "BFALL4"},     {"SFALL1", "SFALL4"},     {"WFALL1", "WFALL4"},
        {"DBRAIN1", "DBRAIN4"},
    };
    return animations;
}

std::string_view SkyTexture(int mapNumber) {
    if (mapNumber < 12) return "SKY1";
    if (mapNumber < 21) return "SKY2";
    return "SKY3";
}

std::vector<std::string> MissingLookups(const std::vector<wad::TextureDefinition>& textures,
                                        const std::vector<MapTextureUse>& mapTextures,
                                        const std::vector<int>& mapNumbers) {
    std::unordered_map<std::string, std::size_t> number;
    for (std::size_t i = 0; i < textures.size(); ++i) number.emplace(textures[i].name, i);
    auto defined = [&](std::string_view name) { return number.contains(std::string(name)); };
    std::vector<std::string> missing;
    for (const std::string_view name : SwitchTextures()) {
        if (!defined(name)) missing.push_back(std::string(name) + " (switch list)");
    }
    for (const TextureAnimation& animation : TextureAnimations()) {
        if (!defined(animation.first)) continue;
        if (!defined(animation.last)) {
            missing.push_back(std::string(animation.last) + " (animation from " + std::string(animation.first) + ")");
        } else if (number.at(std::string(animation.last)) <= number.at(std::string(animation.first))) {
            missing.push_back(std::string(animation.first) + " to " + std::string(animation.last) +
                              " (animation: the last comes before the first)");
        }
    }
    // A new game looks SKY3 up first, whatever the map, then the map's own sky.
    std::set<std::string_view> skies = {"SKY3"};
    for (const int map : mapNumbers) skies.insert(SkyTexture(map));
    for (const std::string_view sky : skies) {
        if (!defined(sky)) missing.push_back(std::string(sky) + " (sky)");
    }
    for (const MapTextureUse& use : mapTextures) {
        if (!defined(use.name)) missing.push_back(use.name + " (" + use.maps + ")");
    }
    return missing;
}

}  // namespace vorn::merge
