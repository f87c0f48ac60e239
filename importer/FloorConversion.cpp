#include "importer/FloorConversion.h"

#include "importer/Colours.h"
#include "importer/LogLines.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <endian.h>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace vorn::importer {

namespace {

constexpr std::string_view Replacement{"GRASS1\0\0", wad::NameLength};

// A sector's row, " Floor Texture = " and its 8 floor bytes as they stood,
// then FixedEnd where the floor is replaced: told from the bytes, read as the
// row's number, only when the row is drawn, since most rows are blanked unseen.
constexpr std::string_view FloorLabel = " Floor Texture = ";
constexpr auto NameEnd = static_cast<std::uint8_t>(FloorLabel.size() + wad::NameLength);
void TellFloor(const RowFacts&, std::uint64_t floor, char* text) {
    std::memcpy(text, FloorLabel.data(), FloorLabel.size());
    std::memcpy(text + FloorLabel.size(), &floor, wad::NameLength);
    std::memcpy(text + NameEnd, FixedEnd.data(), FixedEnd.size());
}
constexpr RowFacts KeptFloor = RowFacts{.tell = TellFloor, .partEnd = {NameEnd}, .colour = {ReportColour}}.Counted();
constexpr RowFacts FixedFloor = RowFacts{.tell = TellFloor,
                                         .partEnd = {NameEnd, static_cast<std::uint8_t>(NameEnd + FixedEnd.size())},
                                         .colour = {ReportColour, ChangeColour},
                                         .parts = 2,
                                         .endsLine = true}
                                    .Counted();
// A sector's run by its code: 0 kept, 1 replaced.
constexpr std::array<RowRun, 2> FloorRows = {RowRun::Of(std::span(&KeptFloor, 1)),
                                             RowRun::Of(std::span(&FixedFloor, 1))};

// Whether "MFLR" stands anywhere in the 8 bytes, padding included, as a
// search of the whole field finds it: tested on the bytes as one number,
// least significant first, with no text made.
bool NamesMflr(std::uint64_t floor) {
    constexpr std::uint32_t Mflr = 'M' | 'F' << 8 | 'L' << 16 | std::uint32_t{'R'} << 24;
    for (int shift = 0; shift <= 32; shift += 8) {
        if (static_cast<std::uint32_t>(floor >> shift) == Mflr) return true;
    }
    return false;
}

}  // namespace

bool ConvertFloorTextures(LumpPass& pass) {
    bool workChanged = false;
    std::vector<std::uint16_t> codes;
    ForEachShownBlock(pass, wad::SectorRecord::Size, [&](std::span<std::uint8_t> bytes, wad::RecordBlocks& blocks) {
        const std::size_t count = bytes.size() / wad::SectorRecord::Size;
        codes.resize(count);
        const auto floorAt = [&](std::size_t i) {
            std::uint64_t name;
            std::memcpy(&name, bytes.data() + i * wad::SectorRecord::Size + wad::SectorRecord::FloorFlat.offset,
                        wad::NameLength);
            return name;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const bool fixed = NamesMflr(le64toh(floorAt(i)));
            codes[i] = fixed;
            if (fixed) blocks.MarkChanged(i);
        }
        // Shown with the names as they stood, then replaced.
        pass.panel.ShowEach(
            codes, [](std::uint16_t code) -> const RowRun& { return FloorRows[code]; }, floorAt);
        for (std::size_t i = 0; i < count; ++i) {
            if (!codes[i]) continue;
            workChanged = true;
            std::memcpy(bytes.data() + i * wad::SectorRecord::Size + wad::SectorRecord::FloorFlat.offset,
                        Replacement.data(), wad::NameLength);
        }
    });
    return workChanged;
}

}  // namespace vorn::importer
