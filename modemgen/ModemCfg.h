// MODEM.CFG, the games' modem configuration: its first line is the string in
// use; VORNGEN replaces the whole file on APPLY.
#pragma once

#include "platform/Pc.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::modemgen {

inline constexpr std::string_view ModemCfgName = "modem.cfg";
inline constexpr std::string_view NoModemCfgText = "No MODEM.CFG was found!";
inline constexpr std::string_view HangUpLine = "AT Z H0";
inline constexpr std::string_view CommentLine = "VORNHALDER v1.1 Generated INIT string.";

// The baud lines by rate digit 1 to 4: the rates MODEM.CFG can name.
inline constexpr std::array<std::string_view, 4> RateTexts = {"9600", "14400", "38400", "57600"};
inline constexpr int RateCount = static_cast<int>(RateTexts.size());

// RateTexts[baudChoice - 1] for 1 to 4; nothing for any other choice.
std::optional<std::string_view> BaudLine(int baudChoice);

// The whole file as written: the new string, the hang-up line, the baud line
// when there is one and the comment line, each ended by CR LF.
std::string ModemCfgText(std::string_view newString, int baudChoice);

// The first line of MODEM.CFG (found ignoring letter case), which must have at
// least three lines; NoModemCfgText when it is missing or shorter.
std::string ReadModemCfg(platform::Pc& pc);

// Shows "Writing MODEM.CFG..." at row 16, column 8 in 0 on 2, pauses one
// second (a key ends the pause and stays waiting) and replaces MODEM.CFG as a
// whole, keeping the letter case of an existing file's name. A failure raises
// DosError and leaves the old file as it was; a file marked read-only counts
// as one that cannot be created.
void WriteModemCfg(platform::Pc& pc, std::string_view newString, int baudChoice);

}  // namespace vorn::modemgen
