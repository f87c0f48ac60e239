#include "frame/Prompts.h"

#include "frame/NumberScan.h"
#include "platform/LineInput.h"

#include <algorithm>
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
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    const std::optional<std::string> number = ScanDecimalNumber(text.substr(start));
    if (!number) return 0.0;
    const double value = std::strtod(number->c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace vorn::frame
