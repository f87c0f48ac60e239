#include "importer/DirectoryWalk.h"

#include "importer/MessageText.h"
#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/WadDirectory.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::importer {

namespace {

// A header number, and its line's text: the value, then its bytes in hex.
std::uint32_t ReadHeaderNumber(ImportState& state, wad::Field field, std::array<std::uint8_t, 4>& bytes) {
    state.sourceFile.ReadAt(field.offset, std::span(bytes.data(), field.size));
    return wad::DecodeLittleEndian(std::span(bytes.data(), field.size));
}

// The first bytes of the archive formats a player's downloads come in.
bool LooksLikeArchive(const platform::BinaryFile& file) {
    std::array<std::uint8_t, 262> head{};
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), head.size()));
    if (length == 0) return false;
    file.ReadAt(0, std::span(head.data(), length));
    const std::string_view bytes(reinterpret_cast<const char*>(head.data()), length);
    static constexpr std::string_view Signatures[] = {
        std::string_view("PK\x03\x04", 4),
        std::string_view("PK\x05\x06", 4),  // zip
        std::string_view("\x1f\x8b", 2),    // gzip
        std::string_view("BZh", 3),         // bzip2
        std::string_view("\xfd"
                         "7zXZ\x00",
                         6),                        // xz
        std::string_view("7z\xbc\xaf\x27\x1c", 6),  // 7-Zip
        std::string_view("Rar!\x1a\x07", 6),        // RAR
        std::string_view("\x28\xb5\x2f\xfd", 4),    // zstd
        std::string_view("MSCF", 4),                // cabinet
    };
    for (std::string_view signature : Signatures) {
        if (bytes.starts_with(signature)) return true;
    }
    // LHA names its method at offset 2, tar its magic at offset 257.
    return bytes.substr(2).starts_with("-lh") || bytes.substr(std::min<std::size_t>(257, length)).starts_with("ustar");
}

// The refusal's lines, printed from the row below "Beginning Import..."
// without taking panel rows.
[[noreturn]] void RefuseWithLines(ImportState& state, MessagePanel& panel,
                                  std::initializer_list<std::string_view> lines) {
    int row = PanelFirstRow + panel.Row();
    for (std::string_view text : lines) {
        state.pc.screen.MoveCursor(row++, PanelColumn);
        state.pc.screen.WriteText(text);
    }
    RefuseImport(state);
}

}  // namespace

HeaderValues ReadWadHeader(ImportState& state, MessagePanel& panel) {
    const platform::BinaryFile& file = state.sourceFile;
    std::array<std::uint8_t, wad::WadHeader::Identification.size> identification{};
    const bool holdsHeader = file.Size() >= wad::WadHeader::Size;
    if (holdsHeader) file.ReadAt(wad::WadHeader::Identification.offset, identification);
    panel.Show("Beginning Import...");
    if (holdsHeader && std::string_view(reinterpret_cast<const char*>(identification.data()), identification.size()) ==
                           wad::IwadIdentification) {
        RefuseWithLines(state, panel, {IwadRefusal});
    }
    HeaderValues header;
    std::array<std::uint8_t, 4> countBytes{}, offsetBytes{};
    if (holdsHeader) {
        header.lumpCount = ReadHeaderNumber(state, wad::WadHeader::LumpCount, countBytes);
        header.directoryOffset = ReadHeaderNumber(state, wad::WadHeader::DirectoryOffset, offsetBytes);
    }
    // A file whose directory or lumps lie outside it (a text, an archive,
    // random bytes) has nothing to convert.
    if (!holdsHeader || !wad::DirectoryFitsFile(file, header.lumpCount, header.directoryOffset)) {
        if (LooksLikeArchive(file)) {
            RefuseWithLines(state, panel, {NotAWadRefusal, ArchiveHint});
        }
        RefuseWithLines(state, panel, {NotAWadRefusal});
    }
    MessageText line;
    line.Add("Number of Directories = ").AddNumber(header.lumpCount).Add("-").AddHexBytes(countBytes);
    panel.Show(line.View());
    const std::array<std::uint8_t, 4>& bytes = offsetBytes;
    line.Clear().Add("Directory Start Position = ").AddNumber(std::int64_t{header.directoryOffset} + 1);
    panel.Show(line.Add("-").AddHexBytes(bytes).View());
    return header;
}

void WalkDirectory(const platform::BinaryFile& sourceFile, LumpDispatcher& dispatcher, const HeaderValues& header) {
    const std::uint64_t entries =
        wad::RecordsWithinFile(header.directoryOffset, header.lumpCount, wad::DirectoryEntry::Size, sourceFile.Size());
    // Read a block of entries at a time, not one each: the user's file is
    // never written, so the entries read ahead are the ones each pass sees.
    constexpr std::uint64_t EntriesPerRead = 4096;
    const auto perRead = static_cast<std::size_t>(std::min(entries, EntriesPerRead));
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[perRead * wad::DirectoryEntry::Size]);
    for (std::uint64_t first = 0; first < entries; first += perRead) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(perRead, entries - first));
        const std::uint64_t start = header.directoryOffset + wad::DirectoryEntry::Size * first;
        const std::span<std::uint8_t> bytes(block.get(), count * wad::DirectoryEntry::Size);
        sourceFile.ReadAt(start, bytes);
        for (std::size_t k = 0; k < count; ++k) {
            dispatcher.Dispatch(bytes.subspan(k * wad::DirectoryEntry::Size, wad::DirectoryEntry::Size),
                                start + wad::DirectoryEntry::Size * k);
        }
    }
}

}  // namespace vorn::importer
