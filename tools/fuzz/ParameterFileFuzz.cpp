// Fuzz target: vornparm.dat read from any bytes; what is written back reads
// back to a record that is written again byte for byte the same. (The first
// record may differ from the second: seven digits do not hold every float.)
#include "checker/ParameterFile.h"
#include "platform/DosError.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    platform::TextInput input(std::string(reinterpret_cast<const char*>(data), size));
    checker::ParameterRecord record;
    try {
        record = checker::ReadParameterRecord(input);
    } catch (const platform::DosError& error) {
        if (error.Code() != platform::DosErrorCode::InputPastEndOfFile) __builtin_trap();
        return 0;
    }
    const std::string written = checker::ParameterFileText(record);
    platform::TextInput again(written);
    const checker::ParameterRecord reread = checker::ReadParameterRecord(again);
    for (int i = 0; i < 2; ++i) {
        // The texts, at least, come back exactly.
        const std::string& before = i == 0 ? record.text1 : record.text2;
        const std::string& after = i == 0 ? reread.text1 : reread.text2;
        if (before != after) __builtin_trap();
    }
    if (checker::ParameterFileText(reread) != written) __builtin_trap();
    return 0;
}
