// Text from a file, or a file's name, as the report and the merge show it.
#pragma once

#include <string>
#include <string_view>

namespace vorn::doom2 {

// Printable ASCII and well-formed UTF-8 of printable characters stay; every
// other byte (control codes, escapes, broken UTF-8) becomes "?".
std::string SafeText(std::string_view text);

}  // namespace vorn::doom2
