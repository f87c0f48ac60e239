// Making room for the 25-row screen: the terminal is asked for 80 x 25 where
// it may grant it, and a mouse report on a 24-row view names the screen row
// under the pointer.
#pragma once

#include "platform/Mouse.h"

#include <string>
#include <string_view>

namespace vorn::platform {

// The xterm window-size request for at least 80 x 25, for a terminal of
// `rows` x `columns` of type `term`; empty when it is large enough or is no
// xterm-like terminal (a multiplexer such as tmux or screen sizes its panes
// itself and would pass the request to the wrong window).
std::string WindowSizeRequest(std::string_view term, int rows, int columns);

// Sends the request to the terminal on `fd` when it is needed. Whatever size
// the terminal then grants is used; nothing waits for it.
void RequestFullScreen(int fd);

// A mouse state read from the terminal, moved to the screen rows of a view
// whose first row is screen row `viewTop`.
MouseState InView(MouseState state, int viewTop);

}  // namespace vorn::platform
