// The importer's colour roles, all in one place.
#pragma once

#include "platform/PcColour.h"

namespace vorn::importer {

using platform::PcColour;

inline constexpr PcColour WindowColour = PcColour::Blue;     // the background of every window
inline constexpr PcColour FrameColour = PcColour::White;     // window frames and the file-name error
inline constexpr PcColour HeadingColour = PcColour::Yellow;  // headings, choice numbers and prompts
inline constexpr PcColour TextColour = PcColour::LightGrey;
inline constexpr PcColour EntryColour = PcColour::Green;       // typed replies, on black
inline constexpr PcColour ScreenColour = PcColour::LightGrey;  // the bare screen, on black
inline constexpr PcColour ScreenBackground = PcColour::Black;
inline constexpr PcColour CompleteColour = PcColour::White;  // the closing line
// The lump and conversion passes' messages.
inline constexpr PcColour DirectoryColour = PcColour::Yellow;
inline constexpr PcColour RenameColour = PcColour::LightCyan;
inline constexpr PcColour ReportColour = PcColour::LightCyan;
inline constexpr PcColour ChangeColour = PcColour::Red;

}  // namespace vorn::importer
