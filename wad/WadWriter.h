// A WAD written whole: lumps appended one after another, the directory at the
// end, and the header that points to it, in the layout WadFormat.h describes.
#pragma once

#include "wad/WadFormat.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::wad {

// A lump name as stored: its bytes, then NULs up to NameLength (a longer
// name is cut there).
std::array<std::uint8_t, NameLength> PaddedName(std::string_view name);

// The WAD being written: lumps appended behind what `start` holds (at least
// the header's room), their directory records kept apart until Finished puts
// them at the end.
class WadWriter {
public:
    explicit WadWriter(std::string start) : out_(std::move(start)) {}

    std::uint64_t Size() const { return out_.size(); }

    // A directory record of a lump that is written already, or that shares
    // another's place.
    void Entry(std::uint64_t offset, std::uint64_t size, const std::array<std::uint8_t, NameLength>& name);

    void Append(const std::array<std::uint8_t, NameLength>& name, std::span<const std::uint8_t> bytes);

    // The file: the header with `identification` ("IWAD" or "PWAD") and the
    // count, the lumps, then the directory.
    std::string Finished(std::string_view identification) &&;

private:
    std::string out_;
    std::string directory_;
    std::size_t count_ = 0;
};

// A WAD laid out without its lumps' bytes, for a writer that streams them
// itself: lumps placed one after another behind what stands before `start`
// (at least the header's room), their directory records kept apart. The
// caller writes Header, the lumps in the order placed, then Directory.
class WadLayout {
public:
    explicit WadLayout(std::uint64_t start = WadHeader::Size) : size_(start) {}

    std::uint64_t Size() const { return size_; }

    // A directory record of bytes placed already, or sharing another's place.
    void Entry(std::uint64_t offset, std::uint64_t size, const std::array<std::uint8_t, NameLength>& name);

    // Places `size` bytes at the end under `name`; returns where they start.
    std::uint64_t Place(const std::array<std::uint8_t, NameLength>& name, std::uint64_t size);

    // The header with `identification`, the count, and the directory behind
    // everything placed; then the directory.
    std::vector<std::uint8_t> Header(std::string_view identification) const;
    std::vector<std::uint8_t> Directory() const { return directory_; }

private:
    std::vector<std::uint8_t> directory_;
    std::size_t count_ = 0;
    std::uint64_t size_;
};

}  // namespace vorn::wad
