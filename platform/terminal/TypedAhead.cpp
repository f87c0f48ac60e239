/*
 * Turns bytes into hex text and back, so that control and zero bytes can pass through an
 * environment entry, which ends at its first zero byte. Decoding takes a value whole or not at
 * all, and a refused value reaches the program as an empty string.
 */
#include "platform/terminal/TypedAhead.h"

#include <cstdlib>

namespace vorn::platform {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string TypedAheadValue(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string value;
    value.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Without the cast a byte from 0x80 up could be negative and index outside Digits; 0xE9
        // gives 14 and 9, so "e9".
        const auto byte = static_cast<unsigned char>(c);
        value += Digits[byte >> 4];
        value += Digits[byte & 15];
    }
    return value;
}

std::optional<std::string> TypedAheadBytes(std::string_view value) {
    // An even length also keeps value[i + 1] below inside the value.
    if (value.size() % 2 != 0 || value.size() > 2 * TypedAheadLimit) return std::nullopt;
    std::string bytes;
    bytes.reserve(value.size() / 2);
    for (std::size_t i = 0; i < value.size(); i += 2) {
        const int high = HexDigit(value[i]);
        const int low = HexDigit(value[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string TakeTypedAhead() {
    const char* value = std::getenv(TypedAheadSetting);
    // Decoded into a copy first: `value` points into the environment, from which the entry is then
    // removed.
    std::optional<std::string> bytes = value ? TypedAheadBytes(value) : std::nullopt;
    ::unsetenv(TypedAheadSetting);
    return bytes.value_or(std::string());
}

}  // namespace vorn::platform
