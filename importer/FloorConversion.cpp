#include "importer/FloorConversion.h"

#include "importer/MessagePanel.h"
#include "importer/wad/LumpRecords.h"
#include "importer/wad/WadFormat.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace vorn::importer {

namespace {

constexpr std::string_view Replacement{"GRASS1\0\0", wad::NameLength};

}  // namespace

void ConvertFloorTextures(ImportState& state) {
    auto& screen = state.pc.screen;
    wad::ForEachLumpRecord(state.sourceFile, state.workFile, state.entry.lumpOffset, state.entry.lumpSize,
                           wad::SectorRecord::Size, [&](std::span<std::uint8_t> record, std::uint64_t) {
                               auto floor = wad::FieldBytes(record, wad::SectorRecord::FloorFlat);
                               const std::string name(floor.begin(), floor.end());
                               screen.SetForeground(11);
                               ShowPanelMessage(state, " Floor Texture = " + name);
                               if (name.find("MFLR") == std::string::npos) return false;
                               state.workChanged = true;
                               std::copy(Replacement.begin(), Replacement.end(), floor.begin());
                               screen.SetForeground(4);
                               screen.WriteLine("...FIXED");
                               return true;
                           });
}

}  // namespace vorn::importer
