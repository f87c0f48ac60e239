// The port a run talks through by default, made here so that its users need
// not know how: the termios device of each COM port.
#pragma once

#include "modemgen/serial/SerialPort.h"
#include "platform/Settings.h"
#include "platform/Timer.h"

#include <memory>

namespace vorn::serial {

// COM1 to COM4 on the devices that VORN_COM1 to VORN_COM4 name (/dev/ttyS0 to
// /dev/ttyS3 by default); `timer`, when given, is told while a device is open.
std::unique_ptr<SerialPort> MakeComPort(const platform::Settings& settings, platform::Timer* timer);

}  // namespace vorn::serial
