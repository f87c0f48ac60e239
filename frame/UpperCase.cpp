#include "frame/UpperCase.h"

namespace vorn::frame {

std::string UpperCaseLetters(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace vorn::frame
