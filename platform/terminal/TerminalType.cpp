#include "platform/terminal/TerminalType.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>
#include <cstdlib>

namespace vorn::platform {

std::optional<std::string> UnusableTerminalType() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return std::string("cannot use the terminal type (TERM is not set)");
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) {
        // Not in the terminfo database: told here, before ncurses starts on it.
        if (error == 0) return std::string("cannot use the terminal type ") + type;
        return std::nullopt;
    }
    const char* cursorAddress = tigetstr("cup");
    const bool addressable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
    // The description is looked at only; the terminal's start-up makes its own.
    del_curterm(cur_term);
    if (addressable) return std::nullopt;
    return std::string("cannot use the terminal type ") + type + ": it cannot move the cursor";
}

}  // namespace vorn::platform
