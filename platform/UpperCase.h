// Upper-casing as DOS programs of the time did it: a to z only, every other
// byte (code page 437 letters among them) unchanged.
#pragma once

#include <string>

namespace vorn::platform {

constexpr char UpperCaseLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCaseLetters(std::string text);

}  // namespace vorn::platform
