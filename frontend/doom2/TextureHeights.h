// How tall each wall texture is in DOOM and in DOOM II, as shipped in
// texture-heights.txt: a floor that rises "by the shortest lower texture"
// rises by one of these, and the two games differ on some names.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::doom2 {

inline constexpr std::string_view TextureHeightsFileName = "texture-heights.txt";

struct TextureHeights {
    std::map<std::string, int> doom, doomTwo;  // upper case name -> pixels
    // Texture 0 of each game's TEXTURE1, which a name beginning with "-" stands for.
    std::string doomZero, doomTwoZero;
    static std::optional<int> Of(const std::map<std::string, int>& heights, const std::string& name);
};

// Lines "doom NAME HEIGHT" and "doom2 NAME HEIGHT", '#' lines aside; each
// game's first line is its texture 0. Returns none, with `wrong` set to the
// line, for a line it cannot read.
std::optional<TextureHeights> ParseTextureHeights(std::string_view text, std::string& wrong);

}  // namespace vorn::doom2
