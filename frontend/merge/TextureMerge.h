// `vornhalder --merge-textures IWAD PWAD`: DOOM II's textures merged into a
// PWAD that carries texture lumps of its own, which would otherwise hide the
// IWAD's from the engine.
#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::merge {

inline constexpr std::string_view MergeOption = "--merge-textures";

// Exit statuses.
inline constexpr int EngineLoads = 0;   // merged, already merged, or nothing to merge
inline constexpr int EngineStops = 1;   // something the engine looks up is still undefined
inline constexpr int MergeRefused = 2;  // usage, no IWAD, a bad lump, a file not read or written

struct MergeResult {
    int status = EngineLoads;
    std::vector<std::string> lines;  // what was done, for standard output
    std::string reason;              // for EngineStops and MergeRefused: the one-line reason
};

// Merges the IWAD's texture lumps into the PWAD's and replaces the PWAD
// through the safe replacement, unless the PWAD has no texture lumps or
// already holds the merge. What the engine looks up besides the maps comes
// from DOOM II's facts in `dataDirectory`, as the conversion report reads
// them. The PWAD is left untouched whenever the status is MergeRefused.
// Takes the lock of the PWAD's directory for the rest of `files`. The files'
// names and every name from a file reach the lines through doom2::SafeText.
// `stopRequested`, asked before each write of the new file, stops the merge
// when it says so: the temporary is removed and the PWAD left as it was.
using StopRequested = std::function<bool()>;
MergeResult MergeTextures(platform::FileSystem& files, const std::string& dataDirectory, const std::string& iwadPath,
                          const std::string& pwadPath, const StopRequested& stopRequested = {});

// `arguments` are those behind the option. Prints the lines on `out`, the
// reason on `err`, and returns the status; a summary that cannot be written
// is warned of on `err` and leaves the status as the merge gave it. SIGINT,
// SIGTERM and SIGHUP stop the merge and its temporary goes, the lock with it;
// then the signal ends the run.
int RunMergeCommand(const std::vector<std::string>& arguments, const std::string& dataDirectory, std::ostream& out,
                    std::ostream& err);

}  // namespace vorn::merge
