// The player's DOOM II IWAD asked for in the offer box: the texture merge's
// question for it, and the menu's own, asked once when none is kept and again
// from its IWAD entry.
#pragma once

#include "platform/Pc.h"

#include <functional>
#include <optional>
#include <string>

namespace vorn::frontend {

// Why the file at `path` is no DOOM II IWAD the report can judge against; empty when it is one.
std::string WhyNoDoomTwoIwad(platform::FileSystem& files, const std::string& path);

// Reads a path on the box's entry row until one is taken: ENTER takes
// `suggested`, a path that names no file asks again, and so does one that
// `refuse` gives a reason for; ESC gives up (none).
std::optional<std::string> AskIwadPath(platform::Pc& pc, const std::string& suggested,
                                       const std::function<std::string(const std::string&)>& refuse = {});

// The menu's question in a box of its own over the screen: what the IWAD is
// used for, the path with `suggested` as ENTER's default, and only a DOOM II
// IWAD taken. None when the player gave up with ESC.
std::optional<std::string> AskPlayersIwad(platform::Pc& pc, const std::string& suggested);

}  // namespace vorn::frontend
