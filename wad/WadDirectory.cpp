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

// In 64-bit arithmetic, so that no sum of the file's numbers wraps.
bool DirectoryFits(std::uint64_t count, std::uint64_t offset, std::uint64_t fileSize) {
    return offset <= fileSize && count <= (fileSize - offset) / DirectoryEntry::Size;
}
bool LumpFits(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    return offset <= fileSize && size <= fileSize - offset;
}

}  // namespace

std::string LookupName(std::span<const std::uint8_t> nameBytes) {
    char name[NameLength];
    std::size_t length = 0;
    for (const std::uint8_t byte : nameBytes.first(std::min(nameBytes.size(), NameLength))) {
        if (byte == 0) break;
        name[length++] = platform::UpperCaseLetter(static_cast<char>(byte));
    }
    return std::string(name, length);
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
    if (directory.identification != IwadIdentification && directory.identification != PwadIdentification) {
        throw WadFormatError("it is no WAD (no IWAD or PWAD identification)");
    }
    const std::uint64_t count = FieldValue(header, WadHeader::LumpCount);
    const std::uint64_t directoryOffset = FieldValue(header, WadHeader::DirectoryOffset);
    if (!DirectoryFits(count, directoryOffset, fileSize)) {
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
        if (!LumpFits(entry.offset, entry.size, fileSize)) {
            throw WadFormatError("lump " + std::to_string(i + 1) + " runs past the end of the file");
        }
        directory.entries.push_back(std::move(entry));
    }
    return directory;
}

bool DirectoryFitsFile(const platform::BinaryFile& file, std::uint64_t lumpCount, std::uint64_t directoryOffset) {
    const std::uint64_t fileSize = file.Size();
    if (!DirectoryFits(lumpCount, directoryOffset, fileSize)) return false;
    constexpr std::uint64_t EntriesPerRead = 4096;
    std::vector<std::uint8_t> block;
    for (std::uint64_t first = 0; first < lumpCount; first += EntriesPerRead) {
        const std::uint64_t count = std::min<std::uint64_t>(EntriesPerRead, lumpCount - first);
        block.resize(static_cast<std::size_t>(count * DirectoryEntry::Size));
        file.ReadAt(directoryOffset + first * DirectoryEntry::Size, block);
        for (std::size_t k = 0; k < count; ++k) {
            const auto entry =
                std::span<const std::uint8_t>(block).subspan(k * DirectoryEntry::Size, DirectoryEntry::Size);
            if (!LumpFits(FieldValue(entry, DirectoryEntry::LumpOffset), FieldValue(entry, DirectoryEntry::LumpSize),
                          fileSize)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<std::size_t> LastEntryNamed(const WadDirectory& directory, std::string_view name) {
    for (std::size_t i = directory.entries.size(); i-- > 0;) {
        if (directory.entries[i].name == name) return i;
    }
    return std::nullopt;
}

bool IsSubRangeMarker(const WadEntry& entry) {
    return entry.size == 0 && (entry.name.ends_with("_START") || entry.name.ends_with("_END"));
}

std::optional<std::vector<std::size_t>> EngineRange(const WadDirectory& directory, std::string_view start,
                                                    std::string_view end) {
    const auto first = LastEntryNamed(directory, start);
    const auto last = LastEntryNamed(directory, end);
    if (!first || !last || *last < *first) return std::nullopt;
    std::vector<std::size_t> lumps;
    for (std::size_t i = *first + 1; i < *last; ++i) {
        if (!IsSubRangeMarker(directory.entries[i])) lumps.push_back(i);
    }
    return lumps;
}

std::vector<std::uint8_t> ReadLump(const platform::BinaryFile& file, const WadEntry& entry) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.size));
    file.ReadAt(entry.offset, bytes);
    return bytes;
}

}  // namespace vorn::wad
