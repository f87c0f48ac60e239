#include "platform/UpperCase.h"

namespace vorn::platform {

std::string UpperCaseLetters(std::string text) {
    for (char& c : text) c = UpperCaseLetter(c);
    return text;
}

}  // namespace vorn::platform
