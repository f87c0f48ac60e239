#include "frontend/report/MapSlots.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace vorn::report {

namespace {

// The importer's own rule: markers of episodes 1 to 3 in directory order,
// names holding "D_" left alone, while the new name fits 8 characters.
constexpr int LastRenamedSlot = 99999;

bool RenamedByImporter(const std::string& name) {
    return (name.starts_with("E1M") || name.starts_with("E2M") || name.starts_with("E3M")) &&
           name.find("D_") == std::string::npos;
}

std::optional<int> OwnSlot(const std::string& marker) {
    if (!marker.starts_with("MAP") || marker.size() < 5) return std::nullopt;
    const std::string digits = marker.substr(3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const int slot = std::stoi(digits);
    if (slot < 1 || SlotName(slot) != marker) return std::nullopt;
    return slot;
}

}  // namespace

bool IsDoomTwoForm(const WadSurvey& survey) {
    return std::any_of(survey.directory.entries.begin(), survey.directory.entries.end(),
                       [](const wad::WadEntry& entry) { return wad::StoredName(entry).starts_with("MAP"); });
}

std::vector<std::optional<int>> MapSlots(const WadSurvey& survey) {
    std::vector<std::optional<int>> slots;
    if (IsDoomTwoForm(survey)) {
        for (const MapSurvey& map : survey.maps) slots.push_back(OwnSlot(map.marker));
        return slots;
    }
    std::map<std::size_t, int> renamed;
    int counter = 1;
    for (std::size_t k = 0; k < survey.directory.entries.size(); ++k) {
        if (!RenamedByImporter(wad::StoredName(survey.directory.entries[k]))) continue;
        if (counter <= LastRenamedSlot) renamed[k] = counter;
        ++counter;
    }
    for (const MapSurvey& map : survey.maps) {
        auto found = renamed.find(map.directoryIndex);
        slots.push_back(found != renamed.end() ? std::optional<int>(found->second) : std::nullopt);
    }
    return slots;
}

std::string SlotName(int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "MAP%02d", slot);
    return name;
}

}  // namespace vorn::report
