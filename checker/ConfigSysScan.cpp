#include "checker/ConfigSysScan.h"

#include "checker/Colours.h"
#include "frame/FramedWindow.h"
#include "frame/Prompts.h"
#include "platform/DosError.h"
#include "platform/UpperCase.h"

#include <array>
#include <string>

namespace vorn::checker {

namespace {

// Rows 8 to 16 of the warning, white on red from column 22, blanks as shown.
constexpr std::array<std::string_view, 9> WarningLines = {
    "presence of the EMM386 memory manager.", " DOOM,  as well as DOOM II, were pro-",
    "   grammed  not to utilize a memory",    "  manager and will cause the game to",
    "  operate at lower speeds especially",   " during  modem play and network play.",
    "  You  can cure this by editing your",   " CONFIG.SYS,  insert REM at the start",
    "    of the EMM386 line and reboot.",
};

// True when the first EMM386 line within the scan limit is not switched off.
bool ActiveEmm386Line(platform::TextInput& config) {
    for (int line = 1; line <= ConfigSysScanLines; ++line) {
        if (config.AtEnd()) return false;
        const std::string text = platform::UpperCaseLetters(config.ReadLine());
        if (text.find("EMM386") == std::string::npos) continue;
        return text.find("REM") == std::string::npos;
    }
    return false;
}

void ShowNotFound(platform::TextScreen& screen) {
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.Clear();
    screen.WriteLineEnd();
    screen.WriteLine(NotFoundMessage);
}

}  // namespace

void ShowEmm386Warning(platform::Pc& pc) {
    auto& screen = pc.screen;
    frame::DrawFramedWindow(screen, 6, 20, 19, 62, "EMM386.EXE", FrameColour, WarningBackground);
    screen.SetForeground(HeadingColour);
    screen.MoveCursor(7, 22);
    screen.WriteText("*WARNING*");
    screen.SetForeground(TextColour);
    screen.WriteLine("  VORNHALDER has detected the");
    int row = 8;
    for (auto text : WarningLines) {
        screen.MoveCursor(row++, 22);
        screen.WriteLine(text);
    }
    frame::ShowConfirmationPrompt(pc, 18, 22);
}

void ScanConfigSys(platform::Pc& pc) {
    // The scan's one error trap: whatever fails from the opening of the file
    // to the end of the warning ends here.
    try {
        platform::TextInput config = pc.files.ReadTextFile(pc.files.DriveRootPath(ConfigSysPath));
        if (ActiveEmm386Line(config)) ShowEmm386Warning(pc);
    } catch (const platform::DosError&) {
        ShowNotFound(pc.screen);
    }
}

}  // namespace vorn::checker
