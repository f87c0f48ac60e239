#include "importer/MessageText.h"

#include <charconv>

namespace vorn::importer {

MessageText& MessageText::AddNumber(std::int64_t value) {
    // The magnitude in unsigned arithmetic, so that the lowest value has one too.
    const std::uint64_t magnitude =
        value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    char digits[24];
    digits[0] = value < 0 ? '-' : ' ';
    const auto end = std::to_chars(digits + 1, digits + sizeof digits, magnitude).ptr;
    text.append(digits, end);
    return *this;
}

std::string NumberText(std::int64_t value) { return std::string(MessageText().AddNumber(value).View()); }

}  // namespace vorn::importer
