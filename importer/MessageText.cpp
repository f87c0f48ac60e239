#include "importer/MessageText.h"

#include <algorithm>
#include <charconv>

namespace vorn::importer {

MessageText& MessageText::AddNumber(std::int64_t value) {
    // The magnitude in unsigned arithmetic, so that the lowest value has one too.
    const std::uint64_t magnitude =
        value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    char digits[24];
    digits[0] = value < 0 ? '-' : ' ';
    const auto end = std::to_chars(digits + 1, digits + sizeof digits, magnitude).ptr;
    return Add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

MessageText& MessageText::AddHexBytes(std::span<const std::uint8_t> field) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    Add("&H");
    for (std::size_t i = field.size(); i-- > 0;) {
        const char digits[2] = {Hex[field[i] >> 4], Hex[field[i] & 15]};
        Add(std::string_view(digits, 2));
    }
    return *this;
}

void MessageText::Grow(std::size_t needed) {
    const std::size_t newCapacity = std::max(needed, 2 * capacity);
    auto bigger = std::make_unique<char[]>(newCapacity);
    std::memcpy(bigger.get(), data, size);
    heap = std::move(bigger);
    data = heap.get();
    capacity = newCapacity;
}

std::string NumberText(std::int64_t value) { return std::string(MessageText().AddNumber(value).View()); }

}  // namespace vorn::importer
