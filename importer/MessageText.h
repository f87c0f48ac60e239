// A message or log line built in one reused buffer: texts, numbers in the
// importer's form and raw name bytes, with no allocation once it has grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vorn::importer {

class MessageText {
public:
    MessageText() = default;
    MessageText(const MessageText&) = delete;
    MessageText& operator=(const MessageText&) = delete;

    MessageText& Clear() {
        size = 0;
        return *this;
    }
    MessageText& Add(std::string_view part) {
        if (part.empty()) return *this;  // an empty view may point nowhere
        if (size + part.size() > capacity) Grow(size + part.size());
        std::memcpy(data + size, part.data(), part.size());
        size += part.size();
        return *this;
    }
    // A blank, then the decimal digits, for 0 and above; "-" and the digits below 0.
    MessageText& AddNumber(std::int64_t value);
    // "&H" and the field's bytes from the most to the least significant, two
    // upper-case hex digits each ("&H0BBC" for the bytes BC 0B).
    MessageText& AddHexBytes(std::span<const std::uint8_t> field);
    // Back to the first `size` bytes, to build another line on the same start.
    MessageText& Truncate(std::size_t newSize) {
        if (newSize < size) size = newSize;
        return *this;
    }

    std::size_t Size() const { return size; }
    std::string_view View() const { return {data, size}; }

private:
    void Grow(std::size_t needed);

    // Messages fit here; a long path moves the text to the heap.
    char local[160];
    std::unique_ptr<char[]> heap;
    char* data = local;
    std::size_t size = 0;
    std::size_t capacity = sizeof local;
};

// A growing number's decimal digits, kept as text while it counts on, so that
// counting records costs no conversion.
class CountedNumber {
public:
    explicit CountedNumber(std::uint64_t start) : value(start) {
        char* at = digits + sizeof digits;
        do {
            *--at = static_cast<char>('0' + start % 10);
            start /= 10;
        } while (start > 0);
        first = static_cast<std::size_t>(at - digits);
    }
    // Adds `step` digit by digit, carrying as far as it must.
    void Advance(std::uint64_t step) {
        value += step;
        // The common case, a small step that carries no further than the
        // last two digits, at once.
        constexpr std::size_t Last = sizeof digits - 1;
        if (step < 100 && first < Last) {
            const std::uint64_t low = static_cast<std::uint64_t>(digits[Last - 1] - '0') * 10 +
                                      static_cast<std::uint64_t>(digits[Last] - '0') + step;
            digits[Last - 1] = static_cast<char>('0' + low / 10 % 10);
            digits[Last] = static_cast<char>('0' + low % 10);
            if (low < 100) return;
            // A carry of one into the digits before them.
            auto i = static_cast<std::ptrdiff_t>(Last) - 2;
            while (i >= static_cast<std::ptrdiff_t>(first) && digits[i] == '9') digits[i--] = '0';
            if (i < static_cast<std::ptrdiff_t>(first)) {
                // A 64-bit number has room for its twentieth digit.
                first = static_cast<std::size_t>(i);
                digits[i] = '1';
            } else {
                ++digits[i];
            }
            return;
        }
        std::size_t i = sizeof digits;
        for (std::uint64_t carry = step; carry > 0; carry /= 10) {
            --i;
            if (i < first) {
                digits[i] = '0';
                first = i;
            }
            const std::uint64_t digit = static_cast<std::uint64_t>(digits[i] - '0') + carry % 10;
            digits[i] = static_cast<char>('0' + digit % 10);
            if (digit >= 10) carry += 10;
        }
    }
    std::uint64_t Value() const { return value; }
    // The digits alone, as AddNumber writes them after its blank.
    std::string_view Digits() const { return {digits + first, sizeof digits - first}; }

private:
    char digits[20];  // right-aligned: the largest 64-bit number has 20
    std::size_t first = 0;
    std::uint64_t value = 0;
};

// NumberText's form on its own.
std::string NumberText(std::int64_t value);

}  // namespace vorn::importer
