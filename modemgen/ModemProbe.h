// The modem probe: sixteen Hayes fragments offered one by one, the accepted
// ones appended to "ATZ", with the progress bar of the Generating window.
#pragma once

#include "modemgen/serial/SerialPort.h"
#include "platform/Pc.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::modemgen {

// Probed in this order; each keeps its leading blank when sent and appended.
inline constexpr std::array<std::string_view, 16> ProbeFragments = {
    " &F",    " &B1", " &H0", " &I0", " &M0", " &N6",  " &R1", " S46=0",
    " S37=9", " N0",  " &Q0", " &D2", " %C0", " \\G0", " &K0", " S0=0",
};

// The string every probe starts from; ATZ itself is never sent.
inline constexpr std::string_view NewStringStart = "ATZ";

// One second of the PC timer: the pause after every command, which a key
// ends early without taking it.
inline constexpr std::uint64_t PauseTicksOneSecond = 18;

// 9600 baud, 8 data bits, no parity, 1 stop bit, XON/XOFF and RTS/CTS.
inline constexpr serial::PortSettings ProbePortSettings{8, serial::Parity::None, 1, 9600,
                                                        serial::FlowControl::XonXoffAndRtsCts};

enum class ReplyVerdict { Accepted, Rejected, NoResponse };

// "ERROR" anywhere rejects, even beside an "OK"; otherwise "OK" anywhere
// accepts; otherwise the modem did not answer. Both words are matched exactly,
// letter case counting.
ReplyVerdict JudgeReply(std::string_view reply);

// Opens `portChoice`, sends "atv1", then each fragment, filling the bar on row
// 10 of the Generating window and marking each step "!" or "?". Returns the
// new string with the port closed, or nothing when the modem did not answer
// one probe; the port is then still open for the error screen to close.
std::optional<std::string> ProbeModem(platform::Pc& pc, serial::SerialPort& port, int portChoice);

}  // namespace vorn::modemgen
