// The floor pass of method 3: MFLR floor flats, which DOOM II lacks, become GRASS1.
#pragma once

#include "importer/LumpPass.h"

namespace vorn::importer {

// Names every sector's floor flat of the entry's SECTORS lump on the panel and
// rewrites those whose name holds "MFLR" anywhere, letter case counting.
// Returns whether it rewrote any.
bool ConvertFloorTextures(LumpPass& pass);

}  // namespace vorn::importer
