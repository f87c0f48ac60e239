// The front-end's colour roles, all in one place.
#pragma once

#include "platform/PcColour.h"

namespace vorn::frontend {

using platform::PcColour;

inline constexpr PcColour ScreenColour = PcColour::LightGrey;  // the bare screen, on black
inline constexpr PcColour ScreenBackground = PcColour::Black;
// The menu's and the report's windows.
inline constexpr PcColour WindowColour = PcColour::Blue;
inline constexpr PcColour FrameColour = PcColour::White;
inline constexpr PcColour HeadingColour = PcColour::Yellow;  // headings and key help
inline constexpr PcColour TextColour = PcColour::LightGrey;
inline constexpr PcColour HighlightColour = PcColour::Black;  // the chosen entry, on light grey
inline constexpr PcColour HighlightBackground = PcColour::LightGrey;
inline constexpr PcColour StatusColour = PcColour::White;        // the menu's status line
inline constexpr PcColour EntryColour = PcColour::Green;         // a typed reply, on black
inline constexpr PcColour PageHelpColour = PcColour::LightCyan;  // the report's paging line
// The status window over the menu.
inline constexpr PcColour StatusWindowColour = PcColour::Cyan;
inline constexpr PcColour MessageColour = PcColour::Yellow;
inline constexpr PcColour MeaningColour = PcColour::White;
inline constexpr PcColour PromptColour = PcColour::Black;

}  // namespace vorn::frontend
