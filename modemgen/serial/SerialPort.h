// The serial-port kit that VORNGEN talks to its modem through: open, send,
// flush, test, read and close, the steps an interrupt-driven UART driver
// offers. One interface, with a termios back end for Linux.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::serial {

enum class Parity { None, Even, Odd };

enum class FlowControl { None, XonXoff, RtsCts, XonXoffAndRtsCts };

struct PortSettings {
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
    int baud = 9600;
    FlowControl flowControl = FlowControl::XonXoffAndRtsCts;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens COM1 to COM4 (1-4) with `settings`; from then on received
    // characters are collected for CharWaiting and ReadChar. Any other number,
    // or a device that cannot be opened, leaves the port closed: sends are
    // dropped and nothing ever waits. Nothing is reported to the caller.
    virtual void OpenPort(int portNumber, const PortSettings& settings) = 0;
    // Hands every character of `text` to the device in order; never waits
    // longer than a short bound when flow control holds the sending off.
    virtual void SendText(std::string_view text) = 0;
    // Discards every character received so far.
    virtual void FlushReceive() = 0;
    // True when at least one received character waits.
    virtual bool CharWaiting() = 0;
    // Removes and returns the oldest waiting character; 0 when none waits.
    virtual std::uint8_t ReadChar() = 0;
    // Puts the device's settings back as OpenPort found them and closes it; a
    // port that is not open is left alone.
    virtual void ClosePort() = 0;
};

}  // namespace vorn::serial
