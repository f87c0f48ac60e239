#include "checker/NumberText.h"

#include "frame/NumberScan.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vorn::checker {

namespace {

inline constexpr std::size_t SignificantDigits = 7;

// A decimal number as digits (most significant first, no leading zeros) times
// ten to the power `exponent`.
struct DecimalValue {
    std::string digits;
    int exponent = 0;
};

// Little-endian decimal digits multiplied in place by a small factor.
void MultiplyDigits(std::vector<std::uint8_t>& digits, unsigned factor) {
    unsigned carry = 0;
    for (auto& digit : digits) {
        unsigned product = digit * factor + carry;
        digit = static_cast<std::uint8_t>(product % 10);
        carry = product / 10;
    }
    while (carry > 0) {
        digits.push_back(static_cast<std::uint8_t>(carry % 10));
        carry /= 10;
    }
}

// Every decimal digit of a finite, non-zero float's magnitude: a float is
// m * 2^q exactly, which is m * 2^q for q >= 0 and m * 5^-q * 10^q otherwise.
DecimalValue ExactDecimal(float magnitude) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const unsigned biased = (bits >> 23) & 0xFF;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int power = -149;
    if (biased != 0) {
        mantissa |= 0x800000;
        power = static_cast<int>(biased) - 150;
    }
    std::vector<std::uint8_t> digits;
    for (auto m = mantissa; m > 0; m /= 10) digits.push_back(static_cast<std::uint8_t>(m % 10));
    DecimalValue value;
    if (power >= 0) {
        for (int i = 0; i < power; ++i) MultiplyDigits(digits, 2);
    } else {
        for (int i = 0; i < -power; ++i) MultiplyDigits(digits, 5);
        value.exponent = power;
    }
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) value.digits += static_cast<char>('0' + *it);
    return value;
}

// Seven significant digits, rounding half up on the first dropped digit, then
// without trailing zeros.
DecimalValue RoundToSignificantDigits(DecimalValue value) {
    if (value.digits.size() > SignificantDigits) {
        const bool roundUp = value.digits[SignificantDigits] >= '5';
        value.exponent += static_cast<int>(value.digits.size() - SignificantDigits);
        value.digits.resize(SignificantDigits);
        if (roundUp) {
            std::size_t i = value.digits.size();
            while (i > 0 && value.digits[i - 1] == '9') value.digits[--i] = '0';
            if (i > 0) {
                ++value.digits[i - 1];
            } else {
                // 9999999 rounded up: one digit more, and the last one goes.
                value.digits.insert(value.digits.begin(), '1');
                value.digits.pop_back();
                ++value.exponent;
            }
        }
    }
    while (value.digits.size() > 1 && value.digits.back() == '0') {
        value.digits.pop_back();
        ++value.exponent;
    }
    return value;
}

// The power of ten of the leading non-zero digit of a number in from_chars
// form ("-12.5e3" gives 4); the exponent is taken only as far as it matters.
long DecimalPower(std::string_view number) {
    long wholeDigits = 0;
    long leading = -1;
    long digitIndex = 0;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (!afterPoint) ++wholeDigits;
            if (leading < 0 && c != '0') leading = digitIndex;
            ++digitIndex;
        }
    }
    long exponent = 0;
    bool negative = false;
    for (++i; i < number.size(); ++i) {
        if (number[i] == '-') negative = true;
        if (number[i] >= '0' && number[i] <= '9') exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000L);
    }
    return wholeDigits - 1 - std::max(leading, 0L) + (negative ? -exponent : exponent);
}

}  // namespace

std::string CanonicalNumberText(float value) {
    if (value == 0.0f) return "0";
    const DecimalValue rounded = RoundToSignificantDigits(ExactDecimal(value < 0 ? -value : value));
    const std::string& d = rounded.digits;
    const int n = static_cast<int>(d.size());
    const int e = rounded.exponent;

    std::string text = value < 0 ? "-" : "";
    if (e >= -7 && e <= 7 && n + e <= 7) {
        if (n + e >= 1) {
            const auto whole = static_cast<std::size_t>(std::min(n + e, n));
            text += d.substr(0, whole);
            if (e > 0) text.append(static_cast<std::size_t>(e), '0');
            if (whole < d.size()) text += "." + d.substr(whole);
        } else {
            text += ".";
            text.append(static_cast<std::size_t>(-(n + e)), '0');
            text += d;
        }
        return text;
    }
    text += d[0];
    if (n > 1) text += "." + d.substr(1);
    const int shown = e + n - 1;
    const int size = shown < 0 ? -shown : shown;
    text += shown < 0 ? "E-" : "E+";
    if (size < 10) text += '0';
    text += std::to_string(size);
    return text;
}

float NumberFromText(std::string_view text) {
    const std::optional<std::string> scanned = frame::ScanDecimalNumber(text);
    if (!scanned) return 0.0f;
    const std::string& number = *scanned;
    float value = 0.0f;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc()) {
        // Too small for single precision is 0, as DOS read it. Too large
        // becomes the largest single of its sign rather than 0, so that a
        // rewrite never turns a huge number into nothing.
        if (DecimalPower(number) < 0) return 0.0f;
        const float largest = std::numeric_limits<float>::max();
        return number.starts_with('-') ? -largest : largest;
    }
    // What this program wrote must read back to a value it writes the same
    // way. Just below a power of ten the nearest float can lie on the finer
    // digit grid there ("1E+28" would come back as 9.999999E+27); then the
    // neighbour whose own text is the one read is taken instead.
    if (CanonicalNumberText(value) != text) {
        for (float toward : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
            const float neighbour = std::nextafter(value, toward);
            if (std::isfinite(neighbour) && CanonicalNumberText(neighbour) == text) return neighbour;
        }
    }
    return value;
}

}  // namespace vorn::checker
