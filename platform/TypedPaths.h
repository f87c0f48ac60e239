// A path typed at a prompt, found as a shell and as DOS would find it.
#pragma once

#include "platform/Settings.h"

#include <string>

namespace vorn::platform {

// `path` (the bytes on disk) with a leading "~" or "~/" standing for HOME.
// Where no file has the name as given and exactly one file in its folder has
// it ignoring the case of a to z, that file; otherwise `path` as it is, so
// that opening it fails as it would have.
std::string TypedPathOnDisk(const std::string& path, const Settings& settings);

}  // namespace vorn::platform
