#include "modemgen/ModemProbe.h"

#include "modemgen/Colours.h"
#include "modemgen/serial/ReceiveBuffer.h"
#include "platform/TimedPause.h"

namespace vorn::modemgen {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr int BarRow = 10;
constexpr std::string_view ProgressBlock = "\xDB\xDB";

}  // namespace

ReplyVerdict JudgeReply(std::string_view reply) {
    if (reply.find("ERROR") != std::string_view::npos) return ReplyVerdict::Rejected;
    if (reply.find("OK") == std::string_view::npos) return ReplyVerdict::NoResponse;
    return ReplyVerdict::Accepted;
}

std::optional<std::string> ProbeModem(platform::Pc& pc, serial::SerialPort& port, int portChoice) {
    port.OpenPort(portChoice, ProbePortSettings);
    std::string newString(NewStringStart);
    // Verbose result words; the answer is not looked at, the first flush drops it.
    port.SendText("atv1" + std::string(LineEnd));
    platform::PauseTicks(pc, PauseTicksOneSecond);

    for (int k = 1; k <= static_cast<int>(ProbeFragments.size()); ++k) {
        const std::string_view fragment = ProbeFragments[static_cast<std::size_t>(k - 1)];
        pc.screen.SetColour(BlockColour, BarBackground);
        pc.screen.MoveCursor(BarRow, 23 + 2 * k);
        pc.screen.WriteText(ProgressBlock);

        std::string reply;
        port.FlushReceive();
        port.SendText("at" + std::string(fragment) + std::string(LineEnd));
        platform::PauseTicks(pc, PauseTicksOneSecond);
        // Only what has arrived by now, and no more than the receive buffer
        // holds: a device that keeps sending cannot hold the probe here.
        while (reply.size() < serial::ReceiveBufferSize && port.CharWaiting()) {
            reply += static_cast<char>(port.ReadChar());
        }

        pc.screen.SetColour(VerdictColour, VerdictBackground);
        pc.screen.MoveCursor(BarRow, 24 + 2 * k);
        switch (JudgeReply(reply)) {
            case ReplyVerdict::Rejected: pc.screen.WriteText("?"); break;
            case ReplyVerdict::NoResponse: return std::nullopt;
            case ReplyVerdict::Accepted:
                pc.screen.WriteText("!");
                newString += fragment;
                break;
        }
    }
    port.ClosePort();
    return newString;
}

}  // namespace vorn::modemgen
