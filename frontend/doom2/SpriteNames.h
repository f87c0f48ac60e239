// A sprite lump's name as the engine reads it when it builds its sprite
// frames: four letters of the sprite, a frame letter ('A' to ']') and a
// rotation digit 0-8 (0 draws every angle), and optionally a second frame and
// rotation for the same picture mirrored.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorn::doom2 {

struct SpriteFrames {
    std::string sprite;
    std::vector<char> frames;  // one or two frame letters
};

// Nullopt for a name the engine would refuse.
std::optional<SpriteFrames> ReadSpriteName(const std::string& name);

}  // namespace vorn::doom2
