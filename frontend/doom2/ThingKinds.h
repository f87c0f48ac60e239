// The words a player reads for the kinds of thing VORNPWI converts and those
// it converts them to, one and many: what the menu's counts of an import and
// the conversion report both say, so that the two name a kind alike.
#pragma once

#include <cstdint>
#include <string>

namespace vorn::doom2 {

// "Shotgun guy" or "Shotgun guys" for a thing type the import converts or
// converts to, by `count`; "thing(s) of type N" for any other.
std::string ThingWords(int type, std::uint64_t count);

// "11 Shotgun guys -> Chaingunners": `count` things of type `from` made `to`.
std::string ThingChangeWords(int from, int to, std::uint64_t count);

}  // namespace vorn::doom2
