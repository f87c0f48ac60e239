// Fuzz target: the conversion report on any bytes. The file is a WAD whose
// report fits the window's width, or one line saying why there is no report;
// never a crash, a hang or any other error.
#include "frontend/report/ReportCommand.h"
#include "tools/fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    static const bool entered = (fuzz::EnterScratchDirectory("ReportFuzz"), true);
    (void)entered;
    platform::FileSystem files;
    static const report::DoomTwoFacts facts = report::ReadDoomTwoFacts(files, VORN_SOURCE_DIR "/data");
    {
        std::ofstream out("FUZZ.WAD", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const report::FileReport result = report::ReportOnFile(files, "FUZZ.WAD", facts);
    if (result.report.lines.empty()) __builtin_trap();
    if (result.readable) {
        for (const std::string& line : result.report.lines) {
            if (line.size() > report::ReportWidth) __builtin_trap();
        }
    }
    return 0;
}
