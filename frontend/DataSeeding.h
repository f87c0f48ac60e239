// Puts the files a tool opens by bare name into the current directory.
#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace vorn::frontend {

// Copies `name` from `dataDirectory` into the current directory when no file
// of that name (ignoring letter case) is there; a user's own file is never
// overwritten, and a failed copy leaves no partial file. Returns whether the
// file is there afterwards.
bool SeedDataFile(platform::FileSystem& files, const std::string& dataDirectory, const std::string& name);

}  // namespace vorn::frontend
