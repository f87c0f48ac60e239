#include "importer/FloorConversion.h"

#include "importer/Colours.h"
#include "importer/LogLines.h"
#include "importer/MessageText.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace vorn::importer {

namespace {

constexpr std::string_view Replacement{"GRASS1\0\0", wad::NameLength};

// Whether "MFLR" stands anywhere in the 8 bytes, padding included, as a
// search of the whole field finds it: tested on the bytes, with no text made.
bool NamesMflr(std::span<const std::uint8_t> floor) {
    for (std::size_t at = 0; at + 4 <= floor.size(); ++at) {
        if (floor[at] == 'M' && floor[at + 1] == 'F' && floor[at + 2] == 'L' && floor[at + 3] == 'R') return true;
    }
    return false;
}

}  // namespace

bool ConvertFloorTextures(LumpPass& pass) {
    MessagePanel& panel = pass.panel;
    bool workChanged = false;
    MessageText line;
    wad::ForEachLumpRecord(pass.sourceFile, pass.workFile, pass.entry.lumpOffset, pass.entry.lumpSize,
                           wad::SectorRecord::Size, [&](std::span<std::uint8_t> record, std::uint64_t) {
                               auto floor = wad::FieldBytes(record, wad::SectorRecord::FloorFlat);
                               const std::string_view name(reinterpret_cast<const char*>(floor.data()), floor.size());
                               const bool fixed = NamesMflr(floor);
                               panel.SetForeground(ReportColour);
                               panel.Show(line.Clear().Add(" Floor Texture = ").Add(name).View());
                               if (!fixed) return false;
                               workChanged = true;
                               std::copy(Replacement.begin(), Replacement.end(), floor.begin());
                               panel.SetForeground(ChangeColour);
                               panel.AppendLine(FixedEnd);
                               return true;
                           });
    return workChanged;
}

}  // namespace vorn::importer
