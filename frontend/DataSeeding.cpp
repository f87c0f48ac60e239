#include "frontend/DataSeeding.h"

#include "platform/DosError.h"

#include <filesystem>

namespace vorn::frontend {

std::string FindDataDirectory(const std::string& programDirectory, const std::string& setting) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!setting.empty()) return setting;
    fs::path installed = fs::path(programDirectory).parent_path() / "share" / "vornhalder";
    if (fs::is_directory(installed, error)) return installed.string();
    if (fs::equivalent(programDirectory, VORN_BUILD_PROGRAM_DIR, error)) return VORN_SOURCE_DATA_DIR;
    return installed.string();
}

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
