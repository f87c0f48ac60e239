// The checker's colour roles, all in one place.
#pragma once

#include "platform/PcColour.h"

namespace vorn::checker {

using platform::PcColour;

inline constexpr PcColour ScreenColour = PcColour::LightGrey;  // the bare screen, on black
inline constexpr PcColour ScreenBackground = PcColour::Black;
// The EMM386.EXE warning.
inline constexpr PcColour WarningBackground = PcColour::Red;
inline constexpr PcColour FrameColour = PcColour::White;
inline constexpr PcColour HeadingColour = PcColour::Yellow;
inline constexpr PcColour TextColour = PcColour::White;

}  // namespace vorn::checker
