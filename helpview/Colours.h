// The pager's colour roles, all in one place.
#pragma once

#include "platform/PcColour.h"

namespace vorn::helpview {

using platform::PcColour;

inline constexpr PcColour ScreenColour = PcColour::LightGrey;  // the screen left behind, on black
inline constexpr PcColour ScreenBackground = PcColour::Black;
inline constexpr PcColour PageColour = PcColour::LightGrey;
inline constexpr PcColour PageBackground = PcColour::Blue;
inline constexpr PcColour MarkedColour = PcColour::Black;  // the line asked for
inline constexpr PcColour MarkedBackground = PcColour::Cyan;
inline constexpr PcColour KeyBarColour = PcColour::Black;
inline constexpr PcColour KeyBarBackground = PcColour::LightGrey;

}  // namespace vorn::helpview
