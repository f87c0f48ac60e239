#include "importer/FloorConversion.h"

#include "importer/Colours.h"
#include "importer/LogLines.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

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
// search of the whole field finds it: tested on the bytes, with no text made.
bool NamesMflr(std::span<const std::uint8_t> floor) {
    // Four bytes compared at once at each place.
    for (std::size_t at = 0; at + 4 <= floor.size(); ++at) {
        if (std::memcmp(floor.data() + at, "MFLR", 4) == 0) return true;
    }
    return false;
}

}  // namespace

bool ConvertFloorTextures(LumpPass& pass) {
    bool workChanged = false;
    ForEachShownRecord(pass, wad::SectorRecord::Size, [&](std::span<std::uint8_t> record, std::uint64_t) {
        auto floor = wad::FieldBytes(record, wad::SectorRecord::FloorFlat);
        const bool fixed = NamesMflr(floor);
        std::uint64_t name;
        std::memcpy(&name, floor.data(), wad::NameLength);
        pass.panel.Show(fixed ? FixedRow : KeptRow, name);
        if (!fixed) return false;
        workChanged = true;
        std::memcpy(floor.data(), Replacement.data(), wad::NameLength);
        return true;
    });
    return workChanged;
}

}  // namespace vorn::importer
