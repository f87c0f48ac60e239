// termios back end of the serial kit. Every call is retried on EINTR, every
// wait is bounded, and a device whose far end has gone (a pseudo-terminal
// whose modem process ended: readable for ever, read gives 0 or EIO) simply
// has nothing waiting.
#include "modemgen/serial/TermiosSerialPort.h"

#include "platform/EmergencyRestore.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace vorn::serial {

namespace {

constexpr unsigned char Xon = 0x11;
constexpr unsigned char Xoff = 0x13;

speed_t SpeedFor(int baud) {
    switch (baud) {
        case 300: return B300;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B9600;
    }
}

tcflag_t SizeFor(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

termios RawSettings(termios settings, const PortSettings& port) {
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= SizeFor(port.dataBits) | CREAD | CLOCAL;
    if (port.parity != Parity::None) settings.c_cflag |= PARENB;
    if (port.parity == Parity::Odd) settings.c_cflag |= PARODD;
    if (port.stopBits == 2) settings.c_cflag |= CSTOPB;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (port.flowControl == FlowControl::XonXoff || port.flowControl == FlowControl::XonXoffAndRtsCts) {
        settings.c_iflag |= IXON | IXOFF;
    }
    if (port.flowControl == FlowControl::RtsCts || port.flowControl == FlowControl::XonXoffAndRtsCts) {
        settings.c_cflag |= CRTSCTS;
    }
    settings.c_cc[VSTART] = Xon;
    settings.c_cc[VSTOP] = Xoff;
    // Reads never wait: the fd is non-blocking and the kit polls.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, SpeedFor(port.baud));
    ::cfsetospeed(&settings, SpeedFor(port.baud));
    return settings;
}

int SetSettings(int fd, const termios& settings) {
    int result;
    do {
        result = ::tcsetattr(fd, TCSANOW, &settings);
    } while (result != 0 && errno == EINTR);
    return result;
}

void CloseDevice(int fd) {
    // Linux closes the descriptor even when close reports EINTR: never retry.
    ::close(fd);
}

}  // namespace

std::array<std::string, ComPortCount> ComDevices(const platform::Settings& settings) {
    std::array<std::string, ComPortCount> devices;
    for (int port = 1; port <= ComPortCount; ++port) {
        devices[port - 1] =
            settings.Get("VORN_COM" + std::to_string(port)).value_or("/dev/ttyS" + std::to_string(port - 1));
    }
    return devices;
}

TermiosSerialPort::TermiosSerialPort(std::array<std::string, ComPortCount> devices, platform::Timer* timer)
    : devices(std::move(devices)), timer(timer) {}

TermiosSerialPort::~TermiosSerialPort() { ClosePort(); }

void TermiosSerialPort::OpenPort(int portNumber, const PortSettings& settings) {
    ClosePort();
    received.Clear();
    if (portNumber < 1 || portNumber > ComPortCount) return;
    const std::string& device = devices[static_cast<std::size_t>(portNumber - 1)];
    if (device.empty()) return;

    int handle;
    do {
        handle = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return;

    // Another program that holds the device locked keeps it.
    int locked;
    do {
        locked = ::flock(handle, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) {
        CloseDevice(handle);
        return;
    }

    // Not a terminal at all (a plain file, /dev/null): no port there.
    if (::tcgetattr(handle, &saved) != 0) {
        CloseDevice(handle);
        return;
    }
    // Noted first, so that even an emergency end puts the settings back.
    platform::NoteDeviceSettings(handle, saved);
    if (SetSettings(handle, RawSettings(saved, settings)) != 0) {
        platform::ForgetDeviceSettings(handle);
        CloseDevice(handle);
        return;
    }
    // The modem sees the computer ready. A pseudo-terminal has no modem
    // control lines and answers ENOTTY, which is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(handle, TIOCMBIS, &lines);
    // What the device held from before the port was opened is not a reply.
    ::tcflush(handle, TCIFLUSH);
    fd = handle;
    if (timer) timer->HoldRealTime(true);
}

void TermiosSerialPort::SendText(std::string_view text) {
    if (fd < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + SendHoldOffLimit;
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n > 0) {
            text.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;  // far end gone: dropped
        // Held off by flow control: wait for room, but not for ever.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd waitFor{fd, POLLOUT, 0};
        int ready = ::poll(&waitFor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0 && (waitFor.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
        // A reply may be coming in meanwhile; keep it from filling the kernel.
        Drain();
    }
    Drain();
}

void TermiosSerialPort::Drain() {
    if (fd < 0) return;
    std::uint8_t bytes[ReceiveBufferSize];
    while (received.Free() > 0) {
        ssize_t n = ::read(fd, bytes, received.Free());
        if (n < 0 && errno == EINTR) continue;
        // 0, EAGAIN and EIO (far end gone) all mean: nothing more now.
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) received.Push(bytes[i]);
    }
}

void TermiosSerialPort::DropHeldOutput() {
    // Output that flow control holds back (a modem that never raises CTS)
    // would make close wait for it: it gets a short while to go out, and what
    // is left then is dropped. Only what is really queued is flushed: on a
    // pseudo-terminal a flush would discard what the far end has not read yet.
    const auto deadline = std::chrono::steady_clock::now() + SendHoldOffLimit;
    for (;;) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
        if (std::chrono::steady_clock::now() >= deadline) break;
        ::poll(nullptr, 0, 10);
    }
    ::tcflush(fd, TCOFLUSH);
}

void TermiosSerialPort::FlushReceive() {
    received.Clear();
    if (fd < 0) return;
    ::tcflush(fd, TCIFLUSH);
    // A device that ignores tcflush still gets emptied, as far as it has bytes now.
    for (int round = 0; round < 32; ++round) {
        Drain();
        if (received.Empty()) break;
        received.Clear();
    }
}

bool TermiosSerialPort::CharWaiting() {
    if (received.Empty()) Drain();
    return !received.Empty();
}

std::uint8_t TermiosSerialPort::ReadChar() {
    if (received.Empty()) Drain();
    if (received.Empty()) return 0;
    return received.Pop();
}

void TermiosSerialPort::ClosePort() {
    if (fd < 0) return;
    DropHeldOutput();
    SetSettings(fd, saved);
    platform::ForgetDeviceSettings(fd);
    CloseDevice(fd);
    fd = -1;
    received.Clear();
    if (timer) timer->HoldRealTime(false);
}

}  // namespace vorn::serial
