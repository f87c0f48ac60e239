#include "importer/LumpDispatch.h"

#include "importer/Colours.h"
#include "importer/FloorConversion.h"
#include "importer/LogLines.h"
#include "importer/MapMarkers.h"
#include "importer/MessagePanel.h"
#include "importer/MessageText.h"
#include "importer/SidedefConversion.h"
#include "importer/ThingConversion.h"
#include "platform/TimedPause.h"
#include "wad/LittleEndian.h"

#include <algorithm>

namespace vorn::importer {

namespace {

constexpr int PauseSecondsAfterRename = 2;
constexpr int RefusalPauseSeconds = 2;

bool Contains(std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; }

}  // namespace

void RefuseImport(ImportState& state) {
    // Without the pause QuitImporter would clear the message at once.
    platform::PauseSeconds(state.pc, RefusalPauseSeconds);
    QuitImporter(state);
}

void LumpDispatcher::RenameMapMarker() {
    // Past MAP99999 no name fits the 8 bytes; the marker keeps its own name
    // rather than share one.
    const std::optional<std::string> newName = MapMarkerName(state.mapCounter);
    if (!newName) return;
    state.workChanged = true;
    state.pc.screen.SetForeground(RenameColour);
    MessageText line;
    line.Add(RenameStart).Add(entry.LumpName().substr(0, 4)).Add(RenameTo).Add(*newName).Add(RenameEnd);
    panel.Show(line.View());
    state.log.WriteLine(line.View());

    // The offset and size stay as stored; the name is padded with NULs.
    auto name = std::span(entry.bytes).subspan(wad::DirectoryEntry::LumpName.offset, wad::NameLength);
    std::fill(std::copy(newName->begin(), newName->end(), name.begin()), name.end(), 0);
    platform::PauseSeconds(state.pc, PauseSecondsAfterRename);
    state.workFile.WriteAt(entry.entryPosition, entry.bytes);
    ++state.mapCounter;
}

void LumpDispatcher::Dispatch(std::span<const std::uint8_t> entryBytes, std::uint64_t entryPosition) {
    things.lumpThingCount = 0;
    entry.entryPosition = entryPosition;
    std::copy(entryBytes.begin(), entryBytes.end(), entry.bytes.begin());
    entry.lumpOffset = wad::DecodeLittleEndian(wad::FieldBytes(entryBytes, wad::DirectoryEntry::LumpOffset));
    entry.lumpSize = wad::DecodeLittleEndian(wad::FieldBytes(entryBytes, wad::DirectoryEntry::LumpSize));

    state.pc.screen.SetForeground(DirectoryColour);
    MessageText line;
    line.Add("Directory = ")
        .Add(entry.LumpName())
        .Add(" ")
        .AddNumber(entry.lumpOffset)
        .Add(" ")
        .AddNumber(entry.lumpSize);
    panel.Show(line.View());

    const std::string_view name = entry.LumpName();
    if (IsDoomTwoMarker(name) || IsLowerCaseMarker(name)) {
        panel.Show("This is not an original DOOM PWAD!");
        RefuseImport(state);
    }
    if (RenamesMapMarker(name)) RenameMapMarker();
    // A marker renamed above is tested under its new name, which matches none of these.
    LumpPass pass{entry, state.sourceFile, state.workFile, panel, state.log};
    bool changed = false;
    if (Contains(entry.LumpName(), "SIDEDEFS")) {
        changed |=
            ConvertSidedefTextures(pass, substitutions, ProtectsSupportedTextures(state.methodText), sidedefNames);
    }
    if (state.methodValue > 1 && Contains(entry.LumpName(), "THINGS")) changed |= ConvertThings(pass, things);
    if (state.methodText == "3" && entry.LumpName().starts_with("SECTORS")) changed |= ConvertFloorTextures(pass);
    if (changed) state.workChanged = true;
}

}  // namespace vorn::importer
