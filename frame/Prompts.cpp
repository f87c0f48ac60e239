#include "frame/Prompts.h"

#include "platform/LineInput.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vorn::frame {

namespace {

constexpr platform::PcColour PromptColour = platform::PcColour::Yellow;

}  // namespace

void ShowConfirmationPrompt(platform::Pc& pc, int row, int column) {
    pc.screen.SetForeground(PromptColour);
    pc.screen.MoveCursor(row, column);
    pc.screen.WriteText(ConfirmationPrompt);
    platform::ReadLineWithEcho(pc);
}

double NumericValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    auto digits = [&] {
        std::size_t count = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            ++count;
        }
        return count;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        mantissa += digits();
    }
    if (mantissa == 0) return 0.0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t mark = i;
        std::string exponent = "e";
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') exponent += text[i++];
        if (i > start) {
            number += exponent;
        } else {
            i = mark;
        }
    }
    double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace vorn::frame
