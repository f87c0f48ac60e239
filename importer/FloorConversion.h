// The floor pass of method 3: MFLR floor flats, which DOOM II lacks, become GRASS1.
#pragma once

#include "importer/ImportState.h"
#include "importer/LumpDispatch.h"
#include "importer/MessagePanel.h"

namespace vorn::importer {

// Names every sector's floor flat of `entry`'s SECTORS lump on the panel and
// rewrites those whose name holds "MFLR" anywhere, letter case counting.
void ConvertFloorTextures(ImportState& state, MessagePanel& panel, const CurrentEntry& entry);

}  // namespace vorn::importer
