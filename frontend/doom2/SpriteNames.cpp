/*
 * Checks a sprite lump's name and splits it into the sprite and its frame letters, dropping the
 * rotation digits.
 */
#include "frontend/doom2/SpriteNames.h"

namespace vorn::doom2 {

std::optional<SpriteFrames> ReadSpriteName(const std::string& name) {
    auto frameAt = [&](std::size_t at) {
        return name[at] >= 'A' && name[at] <= ']' && name[at + 1] >= '0' && name[at + 1] <= '8';
    };
    // The size is tested first, since frameAt(4) reads name[5].
    if ((name.size() != 6 && name.size() != 8) || !frameAt(4)) return std::nullopt;
    SpriteFrames read{name.substr(0, 4), {name[4]}};
    if (name.size() == 8) {
        if (!frameAt(6)) return std::nullopt;
        read.frames.push_back(name[6]);
    }
    return read;
}

}  // namespace vorn::doom2
