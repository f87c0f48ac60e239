#include "frontend/DataSeeding.h"

#include "platform/DosError.h"

namespace vorn::frontend {

bool SeedDataFile(platform::FileSystem& files, const std::string& dataDirectory, const std::string& name) {
    if (files.FileExists(files.SuiteName(name))) return true;
    try {
        files.ReplaceFileSafelyFrom(name, dataDirectory + "/" + name);
    } catch (const platform::DosError&) {
        // No data to copy: the tool itself then reports the missing file as it always does.
        return false;
    }
    return true;
}

}  // namespace vorn::frontend
