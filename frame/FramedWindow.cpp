#include "frame/FramedWindow.h"

#include <string>

namespace vorn::frame {

void DrawFramedWindow(platform::TextScreen& screen, int top, int left, int bottom, int right, std::string_view title,
                      platform::PcColour foreground, platform::PcColour background) {
    const int w = right - left;
    const std::size_t width = w > 0 ? static_cast<std::size_t>(w) : 0;
    const std::size_t inner = width >= 2 ? width - 2 : 0;

    std::string topEdge = "\xDA" + std::string(inner, '\xC4') + "\xBF";
    std::string bottomEdge = "\xC0" + std::string(inner, '\xC4') + "\xD9";
    std::string interior = "\xB3" + std::string(inner, ' ') + "\xB3";

    std::string titled = "\xB4" + std::string(title) + "\xC3";
    for (std::size_t i = 0; i < titled.size() && 1 + i < topEdge.size(); ++i) topEdge[1 + i] = titled[i];

    screen.SetColour(foreground, background);
    screen.MoveCursor(top, left);
    screen.WriteLine(topEdge);
    for (int row = top + 1; row <= bottom - 1; ++row) {
        screen.MoveCursor(row, left);
        screen.WriteLine(interior);
    }
    screen.MoveCursor(bottom, left);
    screen.WriteLine(bottomEdge);
}

}  // namespace vorn::frame
