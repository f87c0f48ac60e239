// VORNGEN, the modem initialisation string generator: banner and launch
// guard, External Modem Check, Generating, Generate INIT or the error screen.
#pragma once

#include "modemgen/serial/SerialPort.h"
#include "platform/Pc.h"

#include <functional>
#include <memory>
#include <string_view>

namespace vorn::modemgen {

inline constexpr std::string_view BannerTitle = "VORNHALDER Modem INIT String Generator v1.0";
inline constexpr std::string_view BannerEngines = "For DOOM v1.1 - v1.666 and DOOM II v1.666 engines.";
inline constexpr std::string_view BannerRights =
    "Free software under the GNU GPL v2 or later; it comes with no warranty.";

// Makes the serial port the run talks through; asked once, after the launch
// guard, with the settings of the run.
using SerialPortFactory = std::function<std::unique_ptr<serial::SerialPort>(const platform::Settings&)>;

// The program as the front-end starts it: the port is the termios device that
// VORN_COM1 to VORN_COM4 name (/dev/ttyS0 to /dev/ttyS3 by default).
void RunGenerator(platform::Pc& pc);

// The same with the port that `makePort` gives (a name of its own, so that
// RunGenerator alone can be handed over as the program's entry routine).
void RunGeneratorWith(platform::Pc& pc, const SerialPortFactory& makePort);

}  // namespace vorn::modemgen
