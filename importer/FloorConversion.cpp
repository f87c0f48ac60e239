#include "importer/FloorConversion.h"

#include "importer/Colours.h"
#include "importer/LogLines.h"
#include "importer/MessageText.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <string_view>

namespace vorn::importer {

namespace {

constexpr std::string_view Replacement{"GRASS1\0\0", wad::NameLength};

}  // namespace

bool ConvertFloorTextures(LumpPass& pass) {
    MessagePanel& panel = pass.panel;
    bool workChanged = false;
    MessageText line;
    wad::ForEachLumpRecord(pass.sourceFile, pass.workFile, pass.entry.lumpOffset, pass.entry.lumpSize,
                           wad::SectorRecord::Size, [&](std::span<std::uint8_t> record, std::uint64_t) {
                               auto floor = wad::FieldBytes(record, wad::SectorRecord::FloorFlat);
                               const std::string_view name(reinterpret_cast<const char*>(floor.data()), floor.size());
                               const bool fixed = name.find("MFLR") != std::string_view::npos;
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
