#include "importer/DirectoryWalk.h"

#include "importer/MessageText.h"
#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <array>
#include <string>

namespace vorn::importer {

namespace {

// A header number, and its line's text: the value, then its bytes in hex.
std::uint32_t ReadHeaderNumber(ImportState& state, wad::Field field, std::array<std::uint8_t, 4>& bytes) {
    state.sourceFile.ReadAt(field.offset, std::span(bytes.data(), field.size));
    return wad::DecodeLittleEndian(std::span(bytes.data(), field.size));
}

}  // namespace

HeaderValues ReadWadHeader(ImportState& state, MessagePanel& panel) {
    std::array<std::uint8_t, wad::WadHeader::Identification.size> identification{};
    state.sourceFile.ReadAt(wad::WadHeader::Identification.offset, identification);
    panel.Show("Beginning Import...");
    if (std::string(identification.begin(), identification.end()) == "IWAD") {
        // Printed on the row below, without taking a panel row.
        state.pc.screen.MoveCursor(PanelFirstRow + panel.Row(), PanelColumn);
        state.pc.screen.WriteText("Sorry, you cannot import the main DOOM WAD file.");
        RefuseImport(state);
    }
    HeaderValues header;
    MessageText line;
    std::array<std::uint8_t, 4> bytes{};
    header.lumpCount = ReadHeaderNumber(state, wad::WadHeader::LumpCount, bytes);
    line.Add("Number of Directories = ").AddNumber(header.lumpCount).Add("-").AddHexBytes(bytes);
    panel.Show(line.View());
    header.directoryOffset = ReadHeaderNumber(state, wad::WadHeader::DirectoryOffset, bytes);
    line.Clear().Add("Directory Start Position = ").AddNumber(std::int64_t{header.directoryOffset} + 1);
    panel.Show(line.Add("-").AddHexBytes(bytes).View());
    return header;
}

void WalkDirectory(const platform::BinaryFile& sourceFile, LumpDispatcher& dispatcher, const HeaderValues& header) {
    const std::uint64_t entries =
        wad::RecordsWithinFile(header.directoryOffset, header.lumpCount, wad::DirectoryEntry::Size, sourceFile.Size());
    std::array<std::uint8_t, wad::DirectoryEntry::Size> bytes{};
    for (std::uint64_t k = 0; k < entries; ++k) {
        const std::uint64_t position = header.directoryOffset + wad::DirectoryEntry::Size * k;
        sourceFile.ReadAt(position, bytes);
        dispatcher.Dispatch(bytes, position);
    }
}

}  // namespace vorn::importer
