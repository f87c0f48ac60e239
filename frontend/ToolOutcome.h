// How a tool ended, in its own words: read from the last screen it left for
// the front-end, never from the terminal.
#pragma once

#include "platform/ChildPrograms.h"

#include <string>
#include <vector>

namespace vorn::frontend {

struct ToolOutcome {
    std::string toolName;              // "VORNPWI"
    int exitCode = 0;
    std::string lastMessage;           // code page 437; empty when it left none
    std::string meaning;               // what the exit code says
    std::vector<std::string> replacedFiles;  // absolute paths of the files it replaced
};

// The last message on a tool's last screen (rows of code page 437 bytes):
// its final line of text, frame lines dropped and blanks run together. A
// prompt for a key ("Press [ENTER] to continue...", "Hit any key to return to
// system") or a row's buttons (two or more capital words standing apart, as
// "CONTINUE   ABORT") are passed over for the text above them, and a framed
// box that ended in such a prompt or row of buttons gives its whole text.
std::string LastMessage(const std::vector<std::string>& rows);

// What an exit code says: an ordinary end, the fatal report, the terminal or
// key script unusable, a script run out, a signal, a program not started.
std::string ExitCodeMeaning(int exitCode);

ToolOutcome DescribeToolEnd(const std::string& program, const platform::ChildEnd& end);

}  // namespace vorn::frontend
