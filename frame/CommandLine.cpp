#include "frame/CommandLine.h"

#include "platform/DataFiles.h"
#include "platform/UpperCase.h"

namespace vorn::frame {

std::string_view LaunchKeyword() { return VORN_LAUNCH_KEYWORD; }

std::string NormaliseCommandLine(std::string_view tail) {
    std::size_t start = tail.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    std::string_view text = tail.substr(start);
    text = text.substr(0, text.find_first_of(std::string_view("\r\0", 2)));
    return platform::UpperCaseLetters(std::string(text));
}

std::string GetCommandLine(const platform::Pc& pc) {
    std::string tail;
    for (std::size_t i = 0; i < pc.arguments.size(); ++i) {
        if (i > 0) tail += ' ';
        tail += pc.arguments[i];
    }
    if (tail.size() > CommandTailLength) tail.resize(CommandTailLength);
    return NormaliseCommandLine(tail);
}

void CheckLaunchKeyword(platform::Pc& pc, std::string_view commandLine, RefusalLayout layout) {
    if (commandLine.find(LaunchKeyword()) != std::string_view::npos) return;
    if (layout.clearsScreen) pc.screen.Clear();
    pc.beeper.Beep();
    pc.screen.WriteLineEnd();
    pc.screen.WriteLine(RefusalMessage);
    if (layout.blankLineAfter) pc.screen.WriteLineEnd();
    // Read in the shell once the screen is gone: who starts the tool.
    platform::KeepNoteForStandardError("it is started by the VORNHALDER menu: run vornhalder");
    platform::EndProgram(0);
}

int CommandLineDigit(std::string_view commandLine, int position) {
    if (position < 1 || static_cast<std::size_t>(position) > commandLine.size()) return 0;
    char c = commandLine[static_cast<std::size_t>(position) - 1];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

}  // namespace vorn::frame
