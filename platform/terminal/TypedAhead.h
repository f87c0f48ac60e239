// Keys typed ahead at a program for the child it starts. The program read
// them from the terminal before the child ran, so they reach the child through
// its environment, as hex, ahead of what the child reads from the terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

inline constexpr const char* TypedAheadSetting = "VORN_TYPED_AHEAD";

// The most bytes handed on: far more than anyone types ahead of a screen, far
// less than one environment entry may hold.
inline constexpr std::size_t TypedAheadLimit = 4096;

// Two lower-case hex digits for each byte.
std::string TypedAheadValue(std::string_view bytes);

// The bytes of a value; none when it is not an even run of hex digits or
// holds more than TypedAheadLimit bytes, as no parent of the suite writes it.
std::optional<std::string> TypedAheadBytes(std::string_view value);

// The bytes this program was handed, taken out of its environment so that
// its own children never inherit them; empty when none, or none that can be read.
std::string TakeTypedAhead();

}  // namespace vorn::platform
