#include "modemgen/serial/ComPort.h"

#include "modemgen/serial/TermiosSerialPort.h"

namespace vorn::serial {

std::unique_ptr<SerialPort> MakeComPort(const platform::Settings& settings, platform::Timer* timer) {
    return std::make_unique<TermiosSerialPort>(ComDevices(settings), timer);
}

}  // namespace vorn::serial
