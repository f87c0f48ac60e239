/*
 * Copies the text one printable character at a time and puts a "?" for each byte that starts none,
 * so the result is never longer than the input.
 */
#include "frontend/doom2/SafeText.h"

#include "platform/DosNames.h"

namespace vorn::doom2 {

std::string SafeText(std::string_view text) {
    std::string shown;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t length = platform::LeadingPrintableCharacter(text.substr(k)).length;
        if (length > 0) {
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
