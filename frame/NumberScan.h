// The one scanner for a decimal number at the start of a text, as BASIC reads
// it; the prompts and the parameter file each give it their own reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::frame {

// The number at the very start of `text` (an optional sign, digits with an
// optional point, and an exponent after E or D that counts only when digits
// follow it), in the form std::from_chars and std::strtod both take: no leading
// "+", "e" for the exponent. Nothing when no digit stands before or after the point.
std::optional<std::string> ScanDecimalNumber(std::string_view text);

}  // namespace vorn::frame
