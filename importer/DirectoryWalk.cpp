#include "importer/DirectoryWalk.h"

#include "importer/LumpDispatch.h"
#include "importer/MessagePanel.h"
#include "importer/wad/LittleEndian.h"
#include "importer/wad/LumpRecords.h"
#include "importer/wad/WadFormat.h"

#include <array>
#include <string>

namespace vorn::importer {

namespace {

std::uint32_t ReadHeaderNumber(ImportState& state, wad::Field field) {
    std::array<std::uint8_t, 4> bytes{};
    state.sourceFile.ReadAt(field.offset, std::span(bytes.data(), field.size));
    return wad::DecodeLittleEndian(std::span(bytes.data(), field.size), state.lastHexText);
}

}  // namespace

HeaderValues ReadWadHeader(ImportState& state) {
    std::array<std::uint8_t, wad::WadHeader::Identification.size> identification{};
    state.sourceFile.ReadAt(wad::WadHeader::Identification.offset, identification);
    ShowPanelMessage(state, "Beginning Import...");
    if (std::string(identification.begin(), identification.end()) == "IWAD") {
        // Printed on the row below, without taking a panel row.
        state.pc.screen.MoveCursor(PanelFirstRow + state.panelRow, PanelColumn);
        state.pc.screen.WriteText("Sorry, you cannot import the main DOOM WAD file.");
        RefuseImport(state);
    }
    HeaderValues header;
    header.lumpCount = ReadHeaderNumber(state, wad::WadHeader::LumpCount);
    ShowPanelMessage(state, "Number of Directories = " + NumberText(header.lumpCount) + "-" + state.lastHexText);
    header.directoryOffset = ReadHeaderNumber(state, wad::WadHeader::DirectoryOffset);
    ShowPanelMessage(state, "Directory Start Position = " + NumberText(std::int64_t{header.directoryOffset} + 1) +
                                "-" + state.lastHexText);
    return header;
}

void WalkDirectory(ImportState& state, const HeaderValues& header) {
    const std::uint64_t entries = wad::RecordsWithinFile(header.directoryOffset, header.lumpCount,
                                                         wad::DirectoryEntry::Size, state.sourceFile.Size());
    std::array<std::uint8_t, wad::DirectoryEntry::Size> bytes{};
    for (std::uint64_t k = 0; k < entries; ++k) {
        const std::uint64_t position = header.directoryOffset + wad::DirectoryEntry::Size * k;
        state.sourceFile.ReadAt(position, bytes);
        DispatchDirectoryEntry(state, bytes, position);
    }
}

}  // namespace vorn::importer
