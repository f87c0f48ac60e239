#include "importer/LumpDispatch.h"

#include "importer/FloorConversion.h"
#include "importer/MessagePanel.h"
#include "importer/SidedefConversion.h"
#include "importer/ThingConversion.h"
#include "importer/wad/LittleEndian.h"
#include "importer/wad/WadFormat.h"
#include "platform/TimedPause.h"

#include <string_view>

namespace vorn::importer {

namespace {

constexpr int PauseSecondsAfterRename = 2;
constexpr int RefusalPauseSeconds = 2;

std::string FieldText(std::span<const std::uint8_t> entryBytes, wad::Field field) {
    auto bytes = wad::FieldBytes(entryBytes, field);
    return {bytes.begin(), bytes.end()};
}

bool Contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

}  // namespace

std::optional<std::string> MapMarkerName(std::uint64_t mapCounter) {
    std::string digits = std::to_string(mapCounter);
    if (digits.size() < 2) digits.insert(0, "0");
    std::string name = "MAP" + digits;
    if (name.size() > wad::NameLength) return std::nullopt;
    return name;
}

void RefuseImport(ImportState& state) {
    // Without the pause QuitImporter would clear the message at once.
    platform::PauseSeconds(state.pc, RefusalPauseSeconds);
    QuitImporter(state);
}

void RenameMapMarker(ImportState& state) {
    const std::string& lumpName = state.entry.lumpName;
    if (Contains(lumpName, "D_")) return;
    // Past MAP99999 no name fits the 8 bytes; the marker keeps its own name
    // rather than share one.
    const std::optional<std::string> newName = MapMarkerName(state.mapCounter);
    if (!newName) return;
    state.workChanged = true;
    state.pc.screen.SetForeground(11);
    const std::string line = " Updating  " + lumpName.substr(0, 4) + " to " + *newName + "...";
    ShowPanelMessage(state, line);
    WriteLogLine(state, line);

    std::string entry = state.entry.offsetField + state.entry.sizeField + *newName;
    entry.resize(wad::DirectoryEntry::Size, '\0');
    platform::PauseSeconds(state.pc, PauseSecondsAfterRename);
    state.workFile.WriteAt(state.entry.entryPosition,
                           std::span(reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size()));
    state.entry.lumpName = entry.substr(wad::DirectoryEntry::LumpName.offset);
    ++state.mapCounter;
}

void DispatchDirectoryEntry(ImportState& state, std::span<const std::uint8_t> entryBytes,
                            std::uint64_t entryPosition) {
    state.lumpThingCount = 0;
    CurrentEntry& entry = state.entry;
    entry.entryPosition = entryPosition;
    entry.lumpOffset = wad::DecodeLittleEndian(wad::FieldBytes(entryBytes, wad::DirectoryEntry::LumpOffset),
                                               state.lastHexText);
    entry.lumpSize = wad::DecodeLittleEndian(wad::FieldBytes(entryBytes, wad::DirectoryEntry::LumpSize),
                                             state.lastHexText);
    entry.offsetField = FieldText(entryBytes, wad::DirectoryEntry::LumpOffset);
    entry.sizeField = FieldText(entryBytes, wad::DirectoryEntry::LumpSize);
    entry.lumpName = FieldText(entryBytes, wad::DirectoryEntry::LumpName);

    state.pc.screen.SetForeground(14);
    ShowPanelMessage(state, "Directory = " + entry.lumpName + " " + NumberText(entry.lumpOffset) + " " +
                                NumberText(entry.lumpSize));

    if (entry.lumpName.starts_with("MAP")) {
        ShowPanelMessage(state, "This is not an original DOOM PWAD!");
        RefuseImport(state);
    }
    if (entry.lumpName.starts_with("E1M")) RenameMapMarker(state);
    if (entry.lumpName.starts_with("E2M")) RenameMapMarker(state);
    if (entry.lumpName.starts_with("E3M")) RenameMapMarker(state);
    // A marker renamed above is tested under its new name, which matches none of these.
    if (Contains(entry.lumpName, "SIDEDEFS")) ConvertSidedefTextures(state);
    if (state.methodValue > 1 && Contains(entry.lumpName, "THINGS")) ConvertThings(state);
    if (state.methodText == "3" && entry.lumpName.starts_with("SECTORS")) ConvertFloorTextures(state);
}

}  // namespace vorn::importer
