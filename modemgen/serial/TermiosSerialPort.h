// The serial kit on a Linux serial device through termios: COM1 to COM4 are
// the devices that VORN_COM1 to VORN_COM4 name, /dev/ttyS0 to /dev/ttyS3 when
// unset.
#pragma once

#include "modemgen/serial/ReceiveBuffer.h"
#include "modemgen/serial/SerialPort.h"
#include "platform/Settings.h"
#include "platform/Timer.h"

#include <termios.h>
#include <array>
#include <chrono>
#include <string>

namespace vorn::serial {

inline constexpr int ComPortCount = 4;

// How long one SendText waits for flow control to let it go on before it
// drops what is left.
inline constexpr std::chrono::milliseconds SendHoldOffLimit{1000};

// The device of COM1 to COM4, in that order.
std::array<std::string, ComPortCount> ComDevices(const platform::Settings& settings);

// Opened non-blocking and without becoming the controlling terminal; raw mode
// with the PortSettings asked for, the device's own settings saved and put back
// by ClosePort and by the destructor. Received bytes are moved from the
// kernel into the 2048-character buffer whenever the port is asked, at most as
// many as the buffer has room for; while it is full the rest waits in the
// kernel, where flow control holds it.
class TermiosSerialPort final : public SerialPort {
public:
    // `timer`, when given, is told while the device is open, so that a clock
    // that is not real lets the pauses that wait for the modem take real time.
    explicit TermiosSerialPort(std::array<std::string, ComPortCount> devices, platform::Timer* timer = nullptr);
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    void OpenPort(int portNumber, const PortSettings& settings) override;
    void SendText(std::string_view text) override;
    void FlushReceive() override;
    bool CharWaiting() override;
    std::uint8_t ReadChar() override;
    void ClosePort() override;

    bool IsOpen() const { return fd >= 0; }

private:
    // Moves what the kernel holds into the buffer, as far as it has room.
    void Drain();
    void DropHeldOutput();

    std::array<std::string, ComPortCount> devices;
    platform::Timer* timer;
    int fd = -1;
    termios saved{};
    ReceiveBuffer received;
};

}  // namespace vorn::serial
