#include "frontend/doom2/SafeText.h"

namespace vorn::doom2 {

namespace {

bool Printable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= 0x10FFFF; }

}  // namespace

std::string SafeText(std::string_view text) {
    std::string shown;
    for (std::size_t k = 0; k < text.size();) {
        const auto byte = static_cast<unsigned char>(text[k]);
        const std::size_t length = byte < 0x80           ? 1
                                   : (byte >> 5) == 0x6  ? 2
                                   : (byte >> 4) == 0xE  ? 3
                                   : (byte >> 3) == 0x1E ? 4
                                                         : 0;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        bool whole = length > 0 && k + length <= text.size();
        for (std::size_t j = 1; whole && j < length; ++j) {
            const auto next = static_cast<unsigned char>(text[k + j]);
            whole = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are no characters either.
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        if (whole && c >= least && !(c >= 0xD800 && c < 0xE000) && Printable(c)) {
            shown.append(text.substr(k, length));
            k += length;
        } else {
            shown += '?';
            ++k;
        }
    }
    return shown;
}

}  // namespace vorn::doom2
