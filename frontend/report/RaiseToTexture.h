// Floors that rise "by the shortest lower texture" (line specials 30 and 96):
// how far each rises in DOOM and in DOOM II after each method's import. The
// engine (EV_DoFloor, raiseToTexture) takes, over every line of the sector
// with the two-sided flag, the lower texture of its front side and of its
// back side, whichever side faces the sector, and raises the floor by the
// least height among them; a name beginning with "-" is texture 0, whose
// height counts like any other; with no such line the rise is the same
// (the largest number) in both games.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "platform/FileSystem.h"
#include "wad/TextureLumps.h"
#include "wad/WadDirectory.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn::report {

inline constexpr int RaiseToTextureOnce = 30, RaiseToTextureAgain = 96;

// What the engine weighs on one map, read from the places behind its marker.
// Its memory stays small whatever size the lumps claim: a linedef names its
// sides, and a sidedef its sector, by 16-bit numbers, so no more than 65535
// sides and sectors can count.
struct RaiseToTextureSurvey {
    struct Line {
        std::size_t number = 0;  // counted from 0, as map editors count them
        int special = 0, tag = 0;
    };
    struct Sector {
        std::size_t number = 0;
        int tag = 0;
        std::set<std::string> lowers;  // as the engine looks them up: cut at NUL, upper case
        // A two-sided line of it whose back side is none or past the sides:
        // the engine reads a side that is not there.
        std::optional<std::size_t> sideless;
    };
    // The first KeptLines lines of each tag, and how many there are.
    static constexpr std::size_t KeptLines = 16;
    std::vector<Line> lines;
    std::map<int, std::size_t> linesOfTag;
    std::vector<Sector> sectors;  // the sectors those lines tag, in number order
    // More lower textures around those sectors than are weighed.
    bool tooMany = false;
};

// Reads LINEDEFS, SIDEDEFS and SECTORS from the entries 2, 3 and 8 places
// behind the marker at `marker`, as the engine does whatever they are named,
// in blocks; reads no more once LINEDEFS holds no line of either special.
// Raises DosError when reading fails.
RaiseToTextureSurvey SurveyRaiseToTexture(const platform::BinaryFile& file, const wad::WadDirectory& directory,
                                          std::size_t marker);

// The surveys of a WAD's maps, made once for the lumps that several maps share.
class RaiseToTextureSurveys {
public:
    std::shared_ptr<const RaiseToTextureSurvey> Of(const platform::BinaryFile& file, const wad::WadDirectory& directory,
                                                   std::size_t marker);

private:
    std::map<std::vector<std::uint64_t>, std::shared_ptr<const RaiseToTextureSurvey>> made;
};

// The shortest lower texture of one sector in one game.
struct ShortestLower {
    std::optional<int> height;  // none: no two-sided line, or not known
    std::string name;           // the texture that gives it; "-" for texture 0
    std::string unknown;        // a name whose height is not known
    bool Unknown() const { return !unknown.empty(); }
    bool operator==(const ShortestLower& other) const { return height == other.height && Unknown() == other.Unknown(); }
};

// The lines of one tag and what they raise each sector by.
struct RaiseComparison {
    std::vector<RaiseToTextureSurvey::Line> lines;
    std::size_t lineCount = 0;  // of the tag, kept or not
    std::vector<std::size_t> sectors;
    std::optional<std::size_t> sideless;
    bool tooMany = false;
    ShortestLower doom, methodsOneTwo, methodThree;
    bool DiffersUnderMethodOne() const {
        return sideless || tooMany || doom.Unknown() || methodsOneTwo.Unknown() || !(doom == methodsOneTwo);
    }
    bool Differs() const { return DiffersUnderMethodOne() || methodThree.Unknown() || !(doom == methodThree); }
};

// The textures of a PWAD's own TEXTURE1 and TEXTURE2, which both games take
// in place of their IWAD's.
struct OwnTextures {
    const std::optional<std::vector<wad::TextureDefinition>>& texture1;
    const std::optional<std::vector<wad::TextureDefinition>>& texture2;
};

// One comparison per tag and outcome: sectors of one tag that rise alike share it.
std::vector<RaiseComparison> CompareRaiseToTexture(const RaiseToTextureSurvey& survey, const OwnTextures& own,
                                                   const doom2::DoomTwoFacts& facts);

}  // namespace vorn::report
