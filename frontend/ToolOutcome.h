// How a tool ended, in its own words: read from the last screen it left for
// the front-end, never from the terminal.
#pragma once

#include "platform/ChildPrograms.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::frontend {

// The importer's refusal of a PWAD made for DOOM II already.
inline constexpr std::string_view NotOriginalPwadRefusal = "This is not an original DOOM PWAD!";

// How the tool's run came out, as far as its last screen and exit code tell.
enum class ToolEnding {
    Finished,  // it ended with its outcome on the screen
    Refused,   // it refused: the launch guard, or a PWAD it cannot import
    Aborted,   // it ended where it waited for the user's answer, as at a prompt left empty
    Stopped,   // a non-zero exit code: the fatal report, a signal, a program not started
};

struct ToolOutcome {
    std::string toolName;  // "VORNPWI"
    int exitCode = 0;
    ToolEnding ending = ToolEnding::Finished;
    std::string lastMessage;                 // code page 437; empty when it left none
    std::string meaning;                     // how it ended and the exit code
    std::vector<std::string> replacedFiles;  // absolute paths of the files it replaced
    std::string keptOriginal;                // the importer's: where the original of the file it replaced is kept
    std::string refusedFile;                 // the importer's: the file it refused, as an absolute path
    std::string playLine;                    // the importer's: the command that plays the file it converted
};

// What a tool's last screen (rows of code page 437 bytes) says at its end.
struct LastWords {
    // Its final line of outcome, frame lines dropped and blanks run together;
    // a framed box whose text the user was asked to acknowledge ("Press [ENTER]
    // to continue...", "Hit any key to return to system") gives its whole text.
    std::string message;
    // Below that line the tool was asking for something: an input prompt, an
    // example, a key hint or a row of buttons ("CONTINUE   ABORT") comes last,
    // so the tool ended while it waited, and `message` was no outcome.
    bool waiting = false;
    // A progress line ("Writing MODEM.CFG...") stands below `message`.
    bool afterProgress = false;
};
LastWords ReadLastWords(const std::vector<std::string>& rows);

// ReadLastWords(rows).message, unless the tool was waiting: then empty.
std::string LastMessage(const std::vector<std::string>& rows);

// What an exit code says: an ordinary end, the fatal report, the terminal or
// key script unusable, a script run out, a signal, a program not started.
std::string ExitCodeMeaning(int exitCode);

ToolOutcome DescribeToolEnd(const std::string& program, const platform::ChildEnd& end);

// A viewer closed with Esc returns to the menu with no window: it has nothing to report.
bool ReturnsStraightToMenu(const ToolOutcome& outcome);

}  // namespace vorn::frontend
