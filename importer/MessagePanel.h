// The message panel of the working screen (rows 7 to 22 from column 12), the
// import log, and the number text every importer message uses.
#pragma once

#include "importer/ImportState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::importer {

inline constexpr int PanelFirstRow = 7;
inline constexpr int PanelRows = 16;
inline constexpr int PanelColumn = 12;
inline constexpr int PanelWidth = 56;

// A blank, then the decimal digits, for 0 and above; "-" and the digits below 0.
std::string NumberText(std::int64_t value);

// Shows `text` on the next panel row in the current colours, without a line
// end, and leaves the cursor right behind it. The 17th message blanks the panel
// and starts again on its first row; the panel never scrolls, and a text
// longer than the panel runs on past it.
void ShowPanelMessage(ImportState& state, std::string_view text);

// Blanks the panel rows in the current colours; the next message goes to the first row.
void ClearPanel(ImportState& state);

// Writes `text` and CR LF to the import log.
void WriteLogLine(ImportState& state, std::string_view text);

}  // namespace vorn::importer
