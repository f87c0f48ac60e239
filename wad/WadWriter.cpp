/*
 * Lays out a WAD as header, lumps, then directory, in two ways that share DirectoryRecord.
 * WadWriter gathers the whole file in memory, while WadLayout keeps positions and directory
 * records but no lump bytes, and Place tells where each lump belongs. In both, the directory grows
 * apart from the lumps, and its offset is settled only when the last lump is in.
 */
#include "wad/WadWriter.h"

#include <algorithm>
#include <cstring>

namespace vorn::wad {

namespace {

// Writes the lowest byte first: 300 in a 4-byte field becomes 2C 01 00 00.
void PutField(char* out, Field field, std::uint64_t value) {
    for (std::size_t i = 0; i < field.size; ++i) out[field.offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutField(std::string& out, std::size_t at, Field field, std::uint64_t value) {
    PutField(out.data() + at, field, value);
}

// One directory record, built in place: a WAD's directory holds one a lump.
std::array<char, DirectoryEntry::Size> DirectoryRecord(std::uint64_t offset, std::uint64_t size,
                                                       const std::array<std::uint8_t, NameLength>& name) {
    std::array<char, DirectoryEntry::Size> record{};
    PutField(record.data(), DirectoryEntry::LumpOffset, offset);
    PutField(record.data(), DirectoryEntry::LumpSize, size);
    std::memcpy(record.data() + DirectoryEntry::LumpName.offset, name.data(), name.size());
    return record;
}

}  // namespace

// A shorter name is filled up with NUL bytes and a longer one is cut to 8; the letter case stays.
std::array<std::uint8_t, NameLength> PaddedName(std::string_view name) {
    std::array<std::uint8_t, NameLength> stored{};
    std::memcpy(stored.data(), name.data(), std::min(name.size(), NameLength));
    return stored;
}

void WadWriter::Entry(std::uint64_t offset, std::uint64_t size, const std::array<std::uint8_t, NameLength>& name) {
    const auto record = DirectoryRecord(offset, size, name);
    directory_.append(record.data(), record.size());
    ++count_;
}

void WadWriter::Append(const std::array<std::uint8_t, NameLength>& name, std::span<const std::uint8_t> bytes) {
    // Must come before the append, while the size of out_ is still the place where the lump will
    // start.
    Entry(out_.size(), bytes.size(), name);
    out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string WadWriter::Finished(std::string_view identification) && {
    // The header is written over the front of out_, which must already hold room for it, and the
    // identification must have at least 4 characters.
    std::memcpy(out_.data() + WadHeader::Identification.offset, identification.data(), WadHeader::Identification.size);
    PutField(out_, 0, WadHeader::LumpCount, count_);
    // The directory's offset is the size before directory_ is added, so these two lines cannot
    // change places. Afterwards the text is moved out, leaving the writer spent.
    PutField(out_, 0, WadHeader::DirectoryOffset, out_.size());
    out_ += directory_;
    return std::move(out_);
}

void WadLayout::Entry(std::uint64_t offset, std::uint64_t size, const std::array<std::uint8_t, NameLength>& name) {
    const auto record = DirectoryRecord(offset, size, name);
    directory_.insert(directory_.end(), record.begin(), record.end());
    ++count_;
}

// Returns the place from before size_ grows: with size_ at 12, a lump of 100 bytes goes to 12 and
// the next one to 112.
std::uint64_t WadLayout::Place(const std::array<std::uint8_t, NameLength>& name, std::uint64_t size) {
    const std::uint64_t at = size_;
    Entry(at, size, name);
    size_ += size;
    return at;
}

// Takes the count and directory offset as they stand, so it belongs after the last Place; a header
// made earlier would leave out the lumps placed since.
std::vector<std::uint8_t> WadLayout::Header(std::string_view identification) const {
    std::string header(WadHeader::Size, '\0');
    std::memcpy(header.data() + WadHeader::Identification.offset, identification.data(),
                std::min(identification.size(), WadHeader::Identification.size));
    PutField(header, 0, WadHeader::LumpCount, count_);
    PutField(header, 0, WadHeader::DirectoryOffset, size_);
    return {header.begin(), header.end()};
}

}  // namespace vorn::wad
