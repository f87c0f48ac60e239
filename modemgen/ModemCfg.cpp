#include "modemgen/ModemCfg.h"

#include "modemgen/Colours.h"
#include "modemgen/ModemProbe.h"
#include "platform/DosError.h"
#include "platform/TimedPause.h"

namespace vorn::modemgen {

std::optional<std::string_view> BaudLine(int baudChoice) {
    if (baudChoice < 1 || baudChoice > RateCount) return std::nullopt;
    return RateTexts[static_cast<std::size_t>(baudChoice - 1)];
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
