// Fuzz target: the modem reply judge on any bytes, and MODEM.CFG read from any
// bytes, written, and read back.
#include "modemgen/ModemCfg.h"
#include "modemgen/ModemProbe.h"
#include "platform/scripted/ScriptedMachine.h"

#include "FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::EnterScratchDirectory("modem");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const auto verdict = modemgen::JudgeReply(bytes);
    const bool error = bytes.find("ERROR") != std::string::npos;
    const bool ok = bytes.find("OK") != std::string::npos;
    const auto expected = error ? modemgen::ReplyVerdict::Rejected
                          : ok  ? modemgen::ReplyVerdict::Accepted
                                : modemgen::ReplyVerdict::NoResponse;
    if (verdict != expected) __builtin_trap();

    {
        std::ofstream out("modem.cfg", std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    platform::ScriptedMachine machine;
    platform::FileSystem files;
    platform::Settings settings;
    platform::Pc pc = machine.MakePc({}, files, settings);
    const std::string current = modemgen::ReadModemCfg(pc);
    if (current.find_first_of("\r\n") != std::string::npos) __builtin_trap();

    const int baudChoice = size > 0 ? data[0] % 10 : 0;
    modemgen::WriteModemCfg(pc, current, baudChoice);
    std::ifstream in("modem.cfg", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (written != modemgen::ModemCfgText(current, baudChoice)) __builtin_trap();
    if (modemgen::ReadModemCfg(pc) != current) __builtin_trap();
    return 0;
}
