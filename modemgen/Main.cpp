// vorngen: the modem string generator on the terminal, or on a key script.
#include "frame/CommandLine.h"
#include "modemgen/Generator.h"
#include "platform/terminal/ProgramMain.h"

int main(int argc, char** argv) {
    const std::string keyword(vorn::frame::LaunchKeyword());
    const vorn::platform::ProgramDescription program{
        "vorngen",
        "vorngen: probes a Hayes modem and writes a new initialisation string into\n"
        "MODEM.CFG.\n"
        "Usage: vorngen PORT IRQ RATE " +
            keyword +
            "\n"
            "  PORT 1-4 (COM1-COM4), IRQ 4 or 3 (the port's standard line), RATE 1-4 (9600,\n"
            "  14400, 38400, 57600). The front-end vornhalder starts it so; without the\n"
            "  launch keyword it refuses to run.\n"
            "Settings:\n"
            "  VORN_COM1 ... VORN_COM4  the serial device for each port\n"
            "                           (default /dev/ttyS0 ... /dev/ttyS3)\n"
            "Files, in the current directory: modem.cfg (read, and rewritten when the string\n"
            "is applied).\n"};
    return vorn::platform::RunProgram(argc, argv, program, vorn::modemgen::RunGenerator);
}
