// Fuzz target: the command-line normaliser and the digit reader.
#include "frame/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view tail(reinterpret_cast<const char*>(data), size);
    std::string line = vorn::frame::NormaliseCommandLine(tail);
    if (line.size() > tail.size()) __builtin_trap();
    if (!line.empty() && line.front() == ' ') __builtin_trap();
    for (char c : line) {
        if (c == '\r' || c == '\0' || (c >= 'a' && c <= 'z')) __builtin_trap();
    }
    for (int position = 0; position <= 6; ++position) {
        int digit = vorn::frame::CommandLineDigit(line, position);
        if (digit < 0 || digit > 9) __builtin_trap();
    }
    // Normalising twice changes nothing.
    if (vorn::frame::NormaliseCommandLine(line) != line) __builtin_trap();
    return 0;
}
