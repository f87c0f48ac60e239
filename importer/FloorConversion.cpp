#include "importer/FloorConversion.h"

#include "importer/Colours.h"
#include "importer/LogLines.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <endian.h>
#include <cstring>
#include <span>
#include <string_view>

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
constexpr RowRun KeptRow = RowRun::Of(std::span(&KeptFloor, 1));
constexpr RowRun FixedRow = RowRun::Of(std::span(&FixedFloor, 1));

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
    ForEachShownRecord(pass, wad::SectorRecord::Size, [&](std::span<std::uint8_t> record, std::uint64_t) {
        auto floor = wad::FieldBytes(record, wad::SectorRecord::FloorFlat);
        std::uint64_t name;
        std::memcpy(&name, floor.data(), wad::NameLength);
        const bool fixed = NamesMflr(le64toh(name));
        pass.panel.Show(fixed ? FixedRow : KeptRow, name);
        if (!fixed) return false;
        workChanged = true;
        std::memcpy(floor.data(), Replacement.data(), wad::NameLength);
        return true;
    });
    return workChanged;
}

}  // namespace vorn::importer
