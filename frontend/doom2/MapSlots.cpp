#include "frontend/doom2/MapSlots.h"

#include "importer/MapMarkers.h"
#include "platform/UpperCase.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace vorn::doom2 {

namespace {

std::string_view Stored(const wad::WadEntry& entry) {
    return {reinterpret_cast<const char*>(entry.storedName.data()), entry.storedName.size()};
}

// The stored bytes upper-cased in `room`: a directory holds a name a lump,
// tens of thousands of them, and none needs a string of its own.
std::string_view UpperCaseStored(const wad::WadEntry& entry, std::array<char, wad::NameLength>& room) {
    std::transform(entry.storedName.begin(), entry.storedName.end(), room.begin(),
                   [](std::uint8_t byte) { return platform::UpperCaseLetter(static_cast<char>(byte)); });
    return {room.data(), room.size()};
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

bool IsDoomTwoForm(const wad::WadDirectory& directory) {
    // The engine finds a name in any letter case.
    std::array<char, wad::NameLength> room;
    return std::any_of(directory.entries.begin(), directory.entries.end(), [&](const wad::WadEntry& entry) {
        return importer::IsDoomTwoMarker(UpperCaseStored(entry, room));
    });
}

bool HoldsLowerCaseMarker(const wad::WadDirectory& directory) {
    // A name without a lower-case letter is its own upper case, so no lower-case marker.
    auto lower = [](std::uint8_t byte) { return byte >= 'a' && byte <= 'z'; };
    return std::any_of(directory.entries.begin(), directory.entries.end(), [&](const wad::WadEntry& entry) {
        return std::any_of(entry.storedName.begin(), entry.storedName.end(), lower) &&
               importer::IsLowerCaseMarker(Stored(entry));
    });
}

std::vector<std::optional<int>> MapSlots(const wad::WadDirectory& directory, const std::vector<std::size_t>& markers) {
    std::vector<std::optional<int>> slots;
    if (IsDoomTwoForm(directory)) {
        for (const std::size_t marker : markers) slots.push_back(OwnSlot(directory.entries[marker].name));
        return slots;
    }
    // The importer refuses the file, and DOOM II never loads a DOOM map.
    if (HoldsLowerCaseMarker(directory)) return std::vector<std::optional<int>>(markers.size());
    // The importer's walk: markers in directory order, each it renames on the
    // next number while a name fits.
    std::map<std::size_t, int> renamed;
    std::uint64_t counter = 1;
    for (std::size_t k = 0; k < directory.entries.size(); ++k) {
        if (!importer::RenamesMapMarker(Stored(directory.entries[k]))) continue;
        if (!importer::MapMarkerName(counter)) break;
        renamed[k] = static_cast<int>(counter++);
    }
    for (const std::size_t marker : markers) {
        auto found = renamed.find(marker);
        slots.push_back(found != renamed.end() ? std::optional<int>(found->second) : std::nullopt);
    }
    return slots;
}

std::string SlotName(int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "MAP%02d", slot);
    return name;
}

}  // namespace vorn::doom2
