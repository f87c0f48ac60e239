// Names tried one after another until one is free, so that a file the suite
// adds beside the user's (a kept original, a log, a WAD taken out of an
// archive) never takes the place of one that is there.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorn::platform {

inline constexpr int MaxFreeNameTries = 999;

// The name of try `attempt` (from 1): `name`'s stem, then `tag`, then "-N"
// from the second try on, then `extension`, or `name`'s own extension when
// none is given. "E1.WAD", ".original" gives E1.original.WAD, E1.original-2.WAD ...
std::string NumberedName(const std::string& name, std::string_view tag, int attempt,
                         const std::string* extension = nullptr);

// Moves the file `from` to the first of pathFor(1), pathFor(2) ... that no
// file holds, never over one, even one that appears meanwhile (a rename that
// does not replace, or a second link where the file system has no such
// rename). Returns the path taken, or an empty one with errno saying why.
std::string MoveToFreeName(const std::string& from, const std::function<std::string(int attempt)>& pathFor);

// `count` letters and digits that another run cannot foresee, for a name
// that an exclusive create or a lock then makes the run's own.
std::string RandomNameLetters(std::size_t count);

}  // namespace vorn::platform
