#include "platform/DataFiles.h"

#include <unistd.h>

#include <filesystem>

namespace vorn::platform {

namespace {

std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

// Why `directory` offered nothing: said only when it is not a plain readable folder.
std::string DirectoryTrouble(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::exists(directory, error)) return " (no such directory)";
    if (!fs::is_directory(directory, error)) return " (not a directory)";
    if (::access(directory.c_str(), R_OK | X_OK) != 0) return " (cannot be read)";
    return {};
}

}  // namespace

std::string FindDataDirectory(const std::string& programDirectory, const std::string& setting) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!setting.empty()) return setting;
    fs::path installed = fs::path(programDirectory).parent_path() / "share" / "vornhalder";
    if (fs::is_directory(installed, error)) return installed.string();
    if (fs::equivalent(programDirectory, VORN_BUILD_PROGRAM_DIR, error)) return VORN_SOURCE_DATA_DIR;
    return installed.string();
}

std::string DataFilePath(Pc& pc, std::string_view bareName) {
    const std::string local = pc.files.SuiteName(bareName);
    if (pc.files.FileExists(local)) return local;
    std::error_code error;
    std::string note = std::string(bareName) + " is neither in the current directory (" +
                       std::filesystem::current_path(error).string() + ")";
    if (auto directory = pc.settings.Get(DataDirectorySetting)) {
        const std::string installed = *directory + "/" + std::string(bareName);
        // A file there that cannot be read is still the one meant: its opening says why.
        if (pc.files.FileExists(installed)) return installed;
        note += " nor in " + *directory + DirectoryTrouble(*directory);
    } else {
        note += " nor in an installed data directory";
    }
    Notes().push_back(note);
    return local;
}

void KeepNoteForStandardError(std::string note) { Notes().push_back(std::move(note)); }

std::vector<std::string> TakeDataFileNotes() {
    std::vector<std::string> taken;
    taken.swap(Notes());
    return taken;
}

}  // namespace vorn::platform
