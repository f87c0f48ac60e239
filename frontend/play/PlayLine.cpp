#include "frontend/play/PlayLine.h"

#include "frontend/doom2/MapSlots.h"
#include "platform/FileSystem.h"
#include "wad/Maps.h"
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

namespace {

// The slots the engine finds the WAD's maps by, as the file stands or, for a
// DOOM PWAD, once imported; none when it cannot be read.
struct WadMaps {
    std::vector<std::optional<int>> slots;
    bool doomForm = false;
    bool refusedMarkers = false;  // a DOOM marker in lower case, which the importer refuses
};

WadMaps MapsOf(const std::string& wadPath) {
    WadMaps maps;
    try {
        platform::FileSystem files;
        const wad::WadDirectory directory =
            wad::ReadWadDirectory(files.OpenBinary(wadPath, platform::BinaryAccess::Read));
        std::vector<std::size_t> markers;
        for (const wad::MapEntries& map : wad::FindMaps(directory)) markers.push_back(map.marker);
        maps.slots = doom2::MapSlots(directory, markers);
        maps.doomForm = !markers.empty() && !doom2::IsDoomTwoForm(directory);
        maps.refusedMarkers = maps.doomForm && doom2::HoldsLowerCaseMarker(directory);
    } catch (const std::exception&) {
        // Nothing to warp to: the line goes without -warp.
    }
    return maps;
}

}  // namespace

PlayPlan PlanToPlay(const std::string& wadPath) {
    const WadMaps maps = MapsOf(wadPath);
    PlayPlan plan;
    if (maps.doomForm) {
        // A DOOM PWAD's maps are found by their slots only once it is imported.
        plan.way = maps.refusedMarkers ? WayToPlay::NeverReached : WayToPlay::ImportFirst;
        return plan;
    }
    for (const std::optional<int>& slot : maps.slots) {
        if (slot && (!plan.firstSlot || *slot < *plan.firstSlot)) plan.firstSlot = slot;
    }
    // Maps none of which takes a slot are never reached; a file of no maps adds to the IWAD's.
    if (!maps.slots.empty() && !plan.firstSlot) plan.way = WayToPlay::NeverReached;
    return plan;
}

std::optional<int> FirstMapSlot(const std::string& wadPath) { return PlanToPlay(wadPath).firstSlot; }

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
