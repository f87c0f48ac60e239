// The user's file as it was, kept beside the file that replaces it, for the
// front-end that asks for it; never over a file that is there.
#pragma once

#include "platform/SafeReplace.h"

#include <string>

namespace vorn::platform {

// The setting by which the front-end asks a tool to keep the original of the
// file it replaces: set to "1". The tool reports the kept file's path on its
// last screen's report ("Kept PATH", LastScreen.h).
inline constexpr const char* KeepOriginalSetting = "VORN_KEEP_ORIGINAL";
inline constexpr const char* KeepOriginalAsked = "1";

// "NAME.original.EXT" for the first try, then "NAME.original-2.EXT" ...
std::string KeptOriginalName(const std::string& name, int attempt);

// Keeps the file that stands at `target` now under the first free kept name
// in its folder (a second link where the file system has them, else a copy)
// and returns that name's path. A failure raises DosError and keeps nothing.
std::string KeepOriginal(const ReplacementTarget& target);

}  // namespace vorn::platform
