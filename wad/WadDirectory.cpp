#include "wad/WadDirectory.h"

#include "platform/UpperCase.h"
#include "wad/LittleEndian.h"
#include "wad/WadFormat.h"

#include <algorithm>

namespace vorn::wad {

namespace {

std::uint64_t FieldValue(std::span<const std::uint8_t> record, Field field) {
    return DecodeLittleEndian(FieldBytes(record, field));
}

}  // namespace

std::string LookupName(std::span<const std::uint8_t> nameBytes) {
    std::string name;
    for (const std::uint8_t byte : nameBytes.first(std::min(nameBytes.size(), NameLength))) {
        if (byte == 0) break;
        name += platform::UpperCaseLetter(static_cast<char>(byte));
    }
    return name;
}

std::string StoredName(const WadEntry& entry) {
    const auto end = std::find(entry.storedName.begin(), entry.storedName.end(), 0);
    return std::string(entry.storedName.begin(), end);
}

WadDirectory ReadWadDirectory(const platform::BinaryFile& file) {
    const std::uint64_t fileSize = file.Size();
    if (fileSize < WadHeader::Size) throw WadFormatError("it is shorter than a WAD header");
    std::uint8_t header[WadHeader::Size];
    file.ReadAt(0, header);
    WadDirectory directory;
    directory.identification.assign(reinterpret_cast<const char*>(header), 4);
    if (directory.identification != "IWAD" && directory.identification != "PWAD") {
        throw WadFormatError("it is no WAD (no IWAD or PWAD identification)");
    }
    const std::uint64_t count = FieldValue(header, WadHeader::LumpCount);
    const std::uint64_t directoryOffset = FieldValue(header, WadHeader::DirectoryOffset);
    if (directoryOffset > fileSize || count > (fileSize - directoryOffset) / DirectoryEntry::Size) {
        throw WadFormatError("its directory runs past the end of the file");
    }
    std::vector<std::uint8_t> records(static_cast<std::size_t>(count * DirectoryEntry::Size));
    file.ReadAt(directoryOffset, records);
    directory.entries.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> record(records.data() + i * DirectoryEntry::Size, DirectoryEntry::Size);
        WadEntry entry;
        const auto stored = FieldBytes(record, DirectoryEntry::LumpName);
        entry.name = LookupName(stored);
        std::copy(stored.begin(), stored.end(), entry.storedName.begin());
        entry.offset = FieldValue(record, DirectoryEntry::LumpOffset);
        entry.size = FieldValue(record, DirectoryEntry::LumpSize);
        if (entry.offset > fileSize || entry.size > fileSize - entry.offset) {
            throw WadFormatError("lump " + std::to_string(i + 1) + " runs past the end of the file");
        }
        directory.entries.push_back(std::move(entry));
    }
    return directory;
}

std::optional<std::size_t> LastEntryNamed(const WadDirectory& directory, std::string_view name) {
    for (std::size_t i = directory.entries.size(); i-- > 0;) {
        if (directory.entries[i].name == name) return i;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> ReadLump(const platform::BinaryFile& file, const WadEntry& entry) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.size));
    file.ReadAt(entry.offset, bytes);
    return bytes;
}

}  // namespace vorn::wad
