/*
 * Keeps the front-end's own settings in a small text file and finds the player's IWAD again.
 * Reading and saving share one line reader, so that a save can copy the lines it does not own. An
 * IWAD path held in memory for the run is asked before the file.
 */
#include "frontend/FrontEndSettings.h"

#include "platform/DosError.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorn::frontend {

namespace {

constexpr std::string_view KeepOriginalsName = "KeepOriginals";
constexpr std::string_view IwadName = "Iwad";

// The file's lines; none when it is missing or cannot be read.
std::vector<std::string> ReadLines(platform::FileSystem& files) {
    std::vector<std::string> lines;
    try {
        platform::TextInput input = files.ReadTextFile(files.SuiteName(FrontEndSettingsFileName));
        while (!input.AtEnd()) lines.push_back(input.ReadLine());
    } catch (const platform::DosError&) {
        // A failure half-way also drops the lines already read, so a caller gets the whole file or
        // nothing.
        lines.clear();
    }
    return lines;
}

// The name must be followed at once by '=', and case counts: "Iwad=" is a setting with an empty
// value, "Iwad =x" is none. The size test keeps the index behind the name in range.
bool IsSetting(const std::string& line, std::string_view name) {
    return line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == '=';
}

}  // namespace

FrontEndSettings ReadFrontEndSettings(platform::FileSystem& files) {
    FrontEndSettings settings;
    for (const std::string& line : ReadLines(files)) {
        // Where a setting stands on several lines, the last usable one decides.
        if (IsSetting(line, IwadName)) settings.iwad = line.substr(IwadName.size() + 1);
        if (!IsSetting(line, KeepOriginalsName)) continue;
        const std::string value = line.substr(KeepOriginalsName.size() + 1);
        if (value == "yes") settings.keepOriginals = true;
        if (value == "no") settings.keepOriginals = false;
    }
    return settings;
}

namespace {

std::string& IwadOfThisRun() {
    static std::string iwad;
    return iwad;
}

}  // namespace

void KeepIwadForThisRun(const std::string& iwad) {
    // Where it is now: the run may change its current directory, and a run after it never finds it by chance.
    std::error_code error;
    const std::filesystem::path whole = iwad.empty() ? std::filesystem::path() : std::filesystem::absolute(iwad, error);
    IwadOfThisRun() = error ? iwad : whole.string();
}

std::string KeptIwadPath(platform::FileSystem& files) {
    // The player's latest answer in this run comes before what the file kept.
    std::string kept = IwadOfThisRun();
    if (kept.empty() || !files.FileExists(kept)) kept = ReadFrontEndSettings(files).iwad;
    return !kept.empty() && files.FileExists(kept) ? kept : std::string();
}

void SaveFrontEndSettings(platform::FileSystem& files, const FrontEndSettings& settings) {
    std::string content;
    for (const std::string& line : ReadLines(files)) {
        // Owned lines are dropped here and written once at the end, so doubles vanish and an empty
        // IWAD leaves no line.
        if (!IsSetting(line, KeepOriginalsName) && !IsSetting(line, IwadName)) content += line + "\r\n";
    }
    content += std::string(KeepOriginalsName) + "=" + (settings.keepOriginals ? "yes" : "no") + "\r\n";
    if (!settings.iwad.empty()) content += std::string(IwadName) + "=" + settings.iwad + "\r\n";
    files.ReplaceFileSafely(files.SuiteName(FrontEndSettingsFileName), content);
}

}  // namespace vorn::frontend
