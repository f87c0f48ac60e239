// The sample PWAD that ships in data/samples/e1m1.wad, described once so that
// the tool writing it and the tests importing it agree.
#pragma once

#include "tools/pwad/PwadBuilder.h"

#include <string>
#include <vector>

namespace vorn::testing {

struct SampleWad {
    std::string marker = "E1M1";
    std::vector<ThingSpec> things;
    std::vector<SidedefSpec> walls;
    SectorSpec westRoom;
    SectorSpec eastRoom;

    std::string Build() const;
};

// The two-room E1M1: DOOM-only wall textures (three of them on the built-in
// list), textures DOOM II has, MFLR floors, convertible, plain and unknown things.
SampleWad Sample();

// What the shipped vornpwi.dat makes of it with method 3 and thing choice 1.
SampleWad SampleAfterMethod3();

}  // namespace vorn::testing
