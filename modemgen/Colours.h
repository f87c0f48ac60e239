// The generator's colour roles, all in one place.
#pragma once

#include "platform/PcColour.h"

namespace vorn::modemgen {

using platform::PcColour;

inline constexpr PcColour ScreenColour = PcColour::LightGrey;  // the bare screen, on black
inline constexpr PcColour ScreenBackground = PcColour::Black;
// The windows' background; its palette register shows it as dark red.
inline constexpr PcColour WindowColour = PcColour::Green;
inline constexpr int WindowPaletteValue = 32;
inline constexpr PcColour ErrorBackground = PcColour::Red;
inline constexpr PcColour FrameColour = PcColour::White;
inline constexpr PcColour TextColour = PcColour::Yellow;
inline constexpr PcColour ButtonColour = PcColour::Black;  // on light grey
inline constexpr PcColour ButtonBackground = PcColour::LightGrey;
// The probe's progress bar: its blocks, and each fragment's verdict below them.
inline constexpr PcColour BarBackground = PcColour::Magenta;
inline constexpr PcColour BlockColour = PcColour::LightGrey;
inline constexpr PcColour VerdictColour = PcColour::Black;
inline constexpr PcColour VerdictBackground = PcColour::LightGrey;
// The two strings' screen: labels, the strings, and the note while writing.
inline constexpr PcColour LabelColour = PcColour::White;
inline constexpr PcColour StringColour = PcColour::Black;
inline constexpr PcColour NoteColour = PcColour::Black;

}  // namespace vorn::modemgen
