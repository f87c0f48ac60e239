// The box the front-end puts over the menu to offer a next step (the texture
// merge, an archive's WADs, playing a PWAD): one place and size for all, its
// text from a fixed column, and a Y/N question.
#pragma once

#include "platform/Pc.h"
#include "platform/PcColour.h"

#include <cstddef>
#include <string>

namespace vorn::frontend::offer {

inline constexpr int Top = 6, Left = 5, Bottom = 18, Right = 77;
inline constexpr int TextColumn = Left + 2;
inline constexpr int TextWidth = Right - Left - 4;

void DrawOfferWindow(platform::TextScreen& screen, const char* title);

// `text` on `row` from the text column, cut at the box's width.
void WriteAt(platform::TextScreen& screen, int row, const std::string& text, platform::PcColour colour);

// Y or N (Esc counts as N); every other key is passed over.
bool AskYesNo(platform::Pc& pc);

// A path too long for `width` keeps its end, where the file's name is.
std::string Fitted(const std::string& path, std::size_t width);

}  // namespace vorn::frontend::offer
