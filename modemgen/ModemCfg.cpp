#include "modemgen/ModemCfg.h"

#include "modemgen/Colours.h"
#include "modemgen/ModemProbe.h"
#include "platform/DosError.h"
#include "platform/TimedPause.h"

namespace vorn::modemgen {

std::optional<std::string_view> BaudLine(int baudChoice) {
    switch (baudChoice) {
        case 1: return "9600";
        case 2: return "14400";
        case 3: return "38400";
        case 4: return "57600";
        default: return std::nullopt;
    }
}

std::string ModemCfgText(std::string_view newString, int baudChoice) {
    std::string text;
    auto line = [&](std::string_view content) {
        text += content;
        text += "\r\n";
    };
    line(newString);
    line(HangUpLine);
    if (auto baud = BaudLine(baudChoice)) line(*baud);
    line(CommentLine);
    return text;
}

std::string ReadModemCfg(platform::Pc& pc) {
    try {
        platform::TextInput file = pc.files.ReadTextFile(pc.files.SuiteName(ModemCfgName));
        std::string currentString = file.ReadLine();
        // Lines 2 and 3 are read only to see that they are there.
        file.ReadLine();
        file.ReadLine();
        return currentString;
    } catch (const platform::DosError&) {
        return std::string(NoModemCfgText);
    }
}

void WriteModemCfg(platform::Pc& pc, std::string_view newString, int baudChoice) {
    pc.screen.SetColour(NoteColour, WindowColour);
    pc.screen.MoveCursor(16, 8);
    pc.screen.WriteText("Writing MODEM.CFG...");
    platform::PauseTicks(pc, PauseTicksOneSecond);

    // A MODEM.CFG with the read-only attribute is refused by the replacement, as DOS refused it.
    pc.files.ReplaceFileSafely(pc.files.SuiteName(ModemCfgName), ModemCfgText(newString, baudChoice));
}

}  // namespace vorn::modemgen
