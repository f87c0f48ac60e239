#include "frontend/play/PlayLine.h"

#include "platform/FileSystem.h"
#include "wad/WadDirectory.h"

#include <unistd.h>

#include <algorithm>

namespace vorn::play {

namespace {

bool Runnable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

}  // namespace

std::string FindEngine(const std::string& path, const std::vector<std::string>& engines, bool andGames) {
    for (const std::string& engine : engines) {
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find(':', start), path.size());
            const std::string folder = path.substr(start, end - start);
            if (!folder.empty() && Runnable(folder + "/" + engine)) return engine;
            start = end + 1;
        }
        if (andGames && Runnable("/usr/games/" + engine)) return "/usr/games/" + engine;
    }
    return {};
}

std::string EngineProgram(const std::string& engine, const std::string& path) {
    if (engine.find('/') != std::string::npos) return Runnable(engine) ? engine : std::string();
    std::size_t start = 0;
    while (!engine.empty() && start <= path.size()) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty() && Runnable(folder + "/" + engine)) return folder + "/" + engine;
        start = end + 1;
    }
    return {};
}

std::vector<std::string> PlayArguments(const std::string& iwad, const std::string& pwad, std::optional<int> slot) {
    std::vector<std::string> arguments = {"-iwad", iwad, "-file", pwad};
    if (slot) arguments.insert(arguments.end(), {"-warp", std::to_string(*slot)});
    return arguments;
}

std::optional<int> FirstMapSlot(const std::string& wadPath) {
    try {
        platform::FileSystem files;
        const wad::WadDirectory directory =
            wad::ReadWadDirectory(files.OpenBinary(wadPath, platform::BinaryAccess::Read));
        for (const wad::WadEntry& entry : directory.entries) {
            const std::string& name = entry.name;
            if (name.size() == 5 && name.starts_with("MAP") && std::isdigit(static_cast<unsigned char>(name[3])) &&
                std::isdigit(static_cast<unsigned char>(name[4]))) {
                const int slot = (name[3] - '0') * 10 + (name[4] - '0');
                if (slot >= 1) return slot;
            }
        }
    } catch (const std::exception&) {
        // No slot to warp to: the line goes without -warp.
    }
    return std::nullopt;
}

std::string ShellQuoted(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':';
    });
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string PlayLine(const std::string& engine, const std::string& iwad, const std::string& pwad,
                     std::optional<int> slot) {
    std::string line = engine.empty() ? std::string("DOOM-II-ENGINE") : ShellQuoted(engine);
    line += " -iwad " + (iwad.empty() ? std::string("DOOM2.WAD") : ShellQuoted(iwad));
    line += " -file " + ShellQuoted(pwad);
    if (slot) line += " -warp " + std::to_string(*slot);
    return line;
}

}  // namespace vorn::play
