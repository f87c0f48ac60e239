/*
 * Draws the offer box, writes coloured lines into it and reads a yes-or-no answer; WriteAt takes
 * screen rows, so callers count from Top.
 */
#include "frontend/OfferWindow.h"

#include "frame/FramedWindow.h"
#include "frontend/Colours.h"

namespace vorn::frontend::offer {

void DrawOfferWindow(platform::TextScreen& screen, const char* title) {
    frame::DrawFramedWindow(screen, Top, Left, Bottom, Right, title, FrameColour, WindowColour);
}

void WriteAt(platform::TextScreen& screen, int row, const std::string& text, platform::PcColour colour) {
    screen.SetColour(colour, WindowColour);
    screen.MoveCursor(row, TextColumn);
    screen.WriteText(text.substr(0, TextWidth));
}

bool AskYesNo(platform::Pc& pc) {
    while (true) {
        const platform::Key key = pc.keyboard.WaitKey();
        // Passed over before its code is compared, so an extended key whose code equals a letter's
        // gives no answer.
        if (key.extended) continue;
        if (key.code == 'Y' || key.code == 'y') return true;
        if (key.code == 'N' || key.code == 'n' || key.code == platform::KeyCode::Escape) return false;
    }
}

std::string Fitted(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    // The width must be at least 3, or the unsigned subtraction wraps. At width 24, a 30-character
    // path becomes three dots and its last 21 characters.
    return "..." + path.substr(path.size() - (width - 3));
}

}  // namespace vorn::frontend::offer
