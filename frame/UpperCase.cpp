#include "frame/UpperCase.h"

namespace vorn::frame {

std::string UpperCaseLetters(std::string text) {
    for (char& c : text) c = UpperCaseLetter(c);
    return text;
}

}  // namespace vorn::frame
