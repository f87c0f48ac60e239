#include "platform/terminal/ScreenSize.h"

#include "platform/TextScreen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vorn::platform {

std::string WindowSizeRequest(std::string_view term, int rows, int columns) {
    if (rows >= ScreenRows && columns >= ScreenColumns) return {};
    if (!term.starts_with("xterm")) return {};
    return "\x1B[8;" + std::to_string(std::max(rows, ScreenRows)) + ";" +
           std::to_string(std::max(columns, ScreenColumns)) + "t";
}

void RequestFullScreen(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    // Inside tmux or screen TERM may still say xterm; the request would reach the outer terminal.
    if (std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr) return;
    const char* term = std::getenv("TERM");
    const std::string request = WindowSizeRequest(term ? term : "", size.ws_row, size.ws_col);
    std::string_view rest = request;
    while (!rest.empty()) {
        const ssize_t count = ::write(fd, rest.data(), rest.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
}

MouseState InView(MouseState state, int viewTop) {
    state.y = std::min(state.y + (viewTop - 1) * MouseUnitsPerCell, (ScreenRows - 1) * MouseUnitsPerCell);
    return state;
}

}  // namespace vorn::platform
