// The termios serial kit on a real pseudo-terminal, with the Hayes modem
// simulator on its far side. Every wait is bounded; none is asserted.
#include "modemgen/serial/ReceiveBuffer.h"
#include "modemgen/serial/TermiosSerialPort.h"
#include "support/ToolHarness.h"
#include "tools/modemsim/ModemSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace vorn::testing {
namespace {

using namespace std::chrono_literals;
using modemsim::Answer;
using modemsim::ModemBehaviour;
using modemsim::ModemSimulator;
using serial::TermiosSerialPort;

constexpr auto Bound = 10s;
const serial::PortSettings Probe{};

// Reads what the port has until `enough` says so, polling for at most Bound.
template <typename Enough>
std::string ReadUntil(TermiosSerialPort& port, Enough enough) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + Bound;
    while (!enough(text) && std::chrono::steady_clock::now() < deadline) {
        if (port.CharWaiting()) {
            text += static_cast<char>(port.ReadChar());
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    return text;
}

std::string ReadUntilContains(TermiosSerialPort& port, std::string_view needle) {
    return ReadUntil(port, [&](const std::string& text) { return text.find(needle) != std::string::npos; });
}

std::array<std::string, 4> Only(const std::string& com1) { return {com1, "", "", ""}; }

TEST(ReceiveBuffer, Holds2048CharactersOldestFirst) {
    serial::ReceiveBuffer buffer;
    for (int round = 0; round < 3; ++round) {  // rounds start at other places in the ring
        for (std::size_t i = 0; i < serial::ReceiveBufferSize; ++i) {
            ASSERT_TRUE(buffer.Push(static_cast<std::uint8_t>(i * 7 + round)));
        }
        EXPECT_FALSE(buffer.Push(0xAA)) << "the 2049th character finds no room";
        EXPECT_EQ(buffer.Count(), serial::ReceiveBufferSize);
        for (std::size_t i = 0; i < serial::ReceiveBufferSize - 5 + static_cast<std::size_t>(round); ++i) {
            ASSERT_EQ(buffer.Pop(), static_cast<std::uint8_t>(i * 7 + round));
        }
        buffer.Clear();
        buffer.Push(1);
        buffer.Pop();
    }
    EXPECT_TRUE(buffer.Empty());
}

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

TEST(TermiosSerialPort, OpensRawAt9600With8N1AndBothFlowControlsAndPutsTheOldSettingsBack) {
    for (bool byClosePort : {true, false}) {
        SCOPED_TRACE(byClosePort ? "ClosePort" : "the port's end without ClosePort");
        ModemSimulator modem;
        // Settings some other program left on the device.
        termios before = modem.DeviceSettings();
        before.c_iflag |= ICRNL | IGNBRK;
        before.c_oflag |= OPOST | ONLCR;
        before.c_lflag |= ICANON | ISIG | IEXTEN;
        before.c_cc[VMIN] = 5;
        before.c_cc[VTIME] = 3;
        cfsetispeed(&before, B2400);
        cfsetospeed(&before, B2400);
        modem.SetDeviceSettings(before);
        before = modem.DeviceSettings();

        auto port = std::make_unique<TermiosSerialPort>(Only(modem.DevicePath()));
        port->OpenPort(1, Probe);
        ASSERT_TRUE(port->IsOpen());
        termios open = modem.DeviceSettings();
        EXPECT_EQ(cfgetispeed(&open), B9600);
        EXPECT_EQ(cfgetospeed(&open), B9600);
        EXPECT_EQ(open.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_FALSE(open.c_cflag & (PARENB | CSTOPB)) << "no parity, one stop bit";
        EXPECT_TRUE(open.c_cflag & CRTSCTS);
        EXPECT_TRUE(open.c_cflag & CLOCAL) << "a modem in command mode has no carrier";
        EXPECT_EQ(open.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
        EXPECT_FALSE(open.c_iflag & (ICRNL | IGNBRK | ISTRIP));
        EXPECT_FALSE(open.c_oflag & OPOST);
        EXPECT_FALSE(open.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
        EXPECT_EQ(open.c_cc[VMIN], 0);

        if (byClosePort) {
            port->ClosePort();
            EXPECT_FALSE(port->IsOpen());
        } else {
            port.reset();
        }
        EXPECT_TRUE(SameSettings(modem.DeviceSettings(), before));
    }
}

TEST(TermiosSerialPort, SendsEveryCharacterAndCollectsTheEchoAndTheAnswer) {
    ModemSimulator modem;
    TermiosSerialPort port(Only(modem.DevicePath()));
    port.OpenPort(1, Probe);
    port.SendText("at &B1\r\n");
    ASSERT_TRUE(modem.WaitForCommands(1, Bound));
    EXPECT_EQ(modem.Commands(), std::vector<std::string>{"at &B1"});
    EXPECT_EQ(modem.Received(), "at &B1\r\n");
    // The answer arrives while nobody asks the port, as during a pause.
    ASSERT_TRUE(modem.WaitUntilSent(Bound));
    std::string reply = ReadUntilContains(port, "OK\r\n");
    EXPECT_EQ(reply.substr(0, 6), "at &B1") << "the modem's echo comes first";
    EXPECT_NE(reply.find("\r\nOK\r\n"), std::string::npos);
}

TEST(TermiosSerialPort, AReplyLongerThanTheBufferArrivesWholeAndInOrder) {
    ModemSimulator modem;
    TermiosSerialPort port(Only(modem.DevicePath()));
    port.OpenPort(1, Probe);
    std::string sent;
    for (int i = 0; i < 5000; ++i) sent += static_cast<char>('A' + i % 26);
    modem.Send(sent);
    std::string got = ReadUntil(port, [&](const std::string& text) { return text.size() >= sent.size(); });
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent) << "characters lost or out of order";
}

TEST(TermiosSerialPort, FlushReceiveDiscardsWhatHasArrivedAlsoBeyondTheBuffer) {
    ModemSimulator modem;
    TermiosSerialPort port(Only(modem.DevicePath()));
    port.OpenPort(1, Probe);
    modem.Send(std::string(3000, 'x'));  // more than the port's buffer holds
    ASSERT_TRUE(modem.WaitUntilSent(Bound));
    ASSERT_FALSE(ReadUntil(port, [&](const std::string& text) { return !text.empty(); }).empty());
    port.FlushReceive();
    EXPECT_FALSE(port.CharWaiting());
    modem.Send("\r\nOK\r\n");
    EXPECT_EQ(ReadUntilContains(port, "OK\r\n"), "\r\nOK\r\n") << "nothing from before the flush";
}

TEST(TermiosSerialPort, ASendHeldOffByFlowControlGivesUpAndLaterSendsGoThrough) {
    ModemSimulator modem;
    TermiosSerialPort port(Only(modem.DevicePath()));
    port.OpenPort(1, Probe);
    modem.HoldOff();
    // Whatever follows the XOFF on the line arrives after it took effect.
    modem.Send("held");
    ASSERT_EQ(ReadUntilContains(port, "held"), "held");
    port.SendText("at held off\r\n");  // must come back; a hang ends the test by its time limit
    port.SendText(std::string(8192, 'z') + "\r\n");
    modem.Release();
    modem.Send("go");
    ASSERT_EQ(ReadUntilContains(port, "go"), "go");
    port.SendText("at after\r\n");
    EXPECT_TRUE(modem.WaitForReceived("at after\r\n", Bound));
}

TEST(TermiosSerialPort, AFarEndThatHasGoneHasNothingWaitingAndTakesSendsWithoutHanging) {
    ModemSimulator modem;
    TermiosSerialPort port(Only(modem.DevicePath()));
    port.OpenPort(1, Probe);
    modem.Send("\r\nOK\r\n");
    ASSERT_TRUE(modem.WaitUntilSent(Bound));
    ReadUntilContains(port, "OK\r\n");
    modem.HangUp();
    for (int i = 0; i < 100; ++i) ASSERT_FALSE(port.CharWaiting());
    EXPECT_EQ(port.ReadChar(), 0);
    port.SendText("at &F\r\n");
    port.FlushReceive();
    port.ClosePort();
    EXPECT_FALSE(port.IsOpen());
}

TEST(TermiosSerialPort, ADeviceThatCannotBeOpenedBehavesAsNoPort) {
    ScratchDirectory scratch;
    scratch.WriteFile("plain-file", "not a device");
    ModemSimulator modem;
    TermiosSerialPort holder(Only(modem.DevicePath()));
    holder.OpenPort(1, Probe);
    ASSERT_TRUE(holder.IsOpen());
    struct Case {
        const char* name;
        std::string device;
    } cases[] = {
        {"missing device", (scratch.Path() / "no-such-tty").string()},
        {"not a terminal", "/dev/null"},
        {"a plain file", (scratch.Path() / "plain-file").string()},
        {"held by another port", modem.DevicePath()},
        {"no device named", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TermiosSerialPort port(Only(c.device));
        port.OpenPort(1, Probe);
        EXPECT_FALSE(port.IsOpen());
        port.SendText("at &F\r\n");
        EXPECT_FALSE(port.CharWaiting());
        EXPECT_EQ(port.ReadChar(), 0);
        port.FlushReceive();
        port.ClosePort();
    }
    EXPECT_EQ(scratch.ReadFile("plain-file"), "not a device");
}

TEST(TermiosSerialPort, Ports0And5To9OpenNothingEvenWhenEveryComDeviceIsTheModem) {
    ModemSimulator modem;
    const std::array<std::string, 4> everywhere = {modem.DevicePath(), modem.DevicePath(), modem.DevicePath(),
                                                   modem.DevicePath()};
    for (int number : {0, 5, 6, 7, 8, 9, -1}) {
        SCOPED_TRACE(number);
        TermiosSerialPort port(everywhere);
        port.OpenPort(number, Probe);
        EXPECT_FALSE(port.IsOpen());
        port.SendText("at never\r\n");
    }
    // The line keeps its order: had anything gone out above, it would come before this.
    TermiosSerialPort port(everywhere);
    port.OpenPort(4, Probe);
    port.SendText("at marker\r\n");
    ASSERT_TRUE(modem.WaitForCommands(1, Bound));
    EXPECT_EQ(modem.Received(), "at marker\r\n");
}

TEST(ComDevices, Com1To4AreTheSerialDevicesUnlessTheEnvironmentNamesOthers) {
    platform::Settings settings({{"VORN_COM2", "/dev/ttyUSB0"}, {"VORN_COM4", "/tmp/modem"}});
    EXPECT_EQ(serial::ComDevices(settings),
              (std::array<std::string, 4>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyS2", "/tmp/modem"}));
}

}  // namespace
}  // namespace vorn::testing
