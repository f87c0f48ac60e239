// A modem on a fake serial port that lives on the scripted machine's clock,
// and a run of the generator over it in a scratch directory.
#pragma once

#include "modemgen/serial/SerialPort.h"
#include "platform/TextScreen.h"
#include "support/ToolHarness.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::testing {

struct FakeReply {
    std::string bytes;
    std::uint64_t delayTicks = 0;  // after the command was sent
};

inline constexpr const char* OkReply = "\r\nOK\r\n";
inline constexpr const char* ErrorReply = "\r\nERROR\r\n";

struct FakeModem {
    // The reply to one command line, given without its CR LF ("at &F").
    std::function<FakeReply(const std::string& command)> answer = [](const std::string&) { return FakeReply{OkReply}; };
    bool echo = true;

    // What the generator did with the port.
    std::vector<int> openedPorts;
    std::vector<std::string> sent;
    int closes = 0;
    std::optional<bool> pointerVisibleAtOpen;
    // The screen as it was when the port was closed.
    std::optional<platform::TextScreen> screenAtClose;
};

// Replies "ERROR" to the commands of the listed fragments (" &B1"), "OK" to all else.
std::function<FakeReply(const std::string&)> RejectFragments(std::vector<std::string> fragments);

// Opens COM1 to COM4 only, as the real kit does; characters become readable at
// their due tick of the machine's clock.
class FakeModemPort : public serial::SerialPort {
public:
    FakeModemPort(FakeModem& modem, platform::ScriptedMachine& machine, const platform::Mouse& mouse)
        : modem(modem), machine(machine), mouse(mouse) {}
    void OpenPort(int portNumber, const serial::PortSettings& settings) override;
    void SendText(std::string_view text) override;
    void FlushReceive() override;
    bool CharWaiting() override;
    std::uint8_t ReadChar() override;
    void ClosePort() override;

private:
    struct Incoming {
        std::uint64_t due;
        std::uint8_t character;
    };
    void Deliver(std::uint64_t due, std::string_view bytes);

    FakeModem& modem;
    platform::ScriptedMachine& machine;
    const platform::Mouse& mouse;
    bool open = false;
    std::deque<Incoming> incoming;
};

// The generator on a fake modem, in a scratch directory of its own.
class GeneratorRun {
public:
    explicit GeneratorRun(std::string_view script);
    RunResult Run(std::vector<std::string> arguments = {"1", "0", "1", "VORNRUN"});

    ScratchDirectory scratch;
    ToolRun tool;
    FakeModem modem;
    // Whether the mouse pointer showed when the run ended or the script ran out.
    bool pointerVisibleAtEnd = false;
};

// Row `row` of the screen from `column` on, `length` characters, as code page 437 bytes.
std::string ScreenText(const platform::TextScreen& screen, int row, int column, int length);
bool ShowsGenerateInit(const platform::TextScreen& screen);
bool ShowsSeverError(const platform::TextScreen& screen);

// The string of a modem that accepts every fragment.
inline constexpr const char* FullString = "ATZ &F &B1 &H0 &I0 &M0 &N6 &R1 S46=0 S37=9 N0 &Q0 &D2 %C0 \\G0 &K0 S0=0";

}  // namespace vorn::testing
