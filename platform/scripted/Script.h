// A key script: what a scripted keyboard and mouse deliver, and when.
//
// Plain characters are typed keys. Named keys are written in angle brackets:
// <Enter> <Esc> <Bksp> <Tab> <Up> <Down> <Left> <Right> <PgUp> <PgDn> <Home>
// <End> <Ins> <Del> <F1> ... <F10>, <lt> for "<", <key N> for the ordinary code
// N and <xkey N> for the extended scan code N. <ticks N> lets N timer ticks
// pass before what follows becomes available. <mouse B X Y> sets the mouse
// buttons and its virtual position (8 units a cell). Line ends in the script
// itself are ignored, so a script may be spread over several lines.
#pragma once

#include "platform/Keyboard.h"
#include "platform/Mouse.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn::platform {

struct TicksEvent {
    std::uint64_t ticks = 0;
};

using ScriptEvent = std::variant<Key, MouseState, TicksEvent>;

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError for an unknown name or a malformed event.
std::vector<ScriptEvent> ParseScript(std::string_view text);

}  // namespace vorn::platform
