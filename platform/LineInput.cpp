#include "platform/LineInput.h"

namespace vorn::platform {

namespace {

void StepCursorBack(TextScreen& screen) {
    int row = screen.CursorRow();
    int column = screen.CursorColumn();
    if (column > 1) {
        screen.MoveCursor(row, column - 1);
    } else if (row > 1) {
        screen.MoveCursor(row - 1, ScreenColumns);
    }
}

// The keys of one line up to Enter; with `escapeGivesUp`, none at Esc.
std::optional<std::string> ReadKeys(Pc& pc, bool escapeGivesUp, std::size_t maxLength) {
    std::string line;
    for (;;) {
        Key key = pc.keyboard.WaitKey();
        if (key.extended) continue;
        if (key.code == KeyCode::Enter) break;
        if (escapeGivesUp && key.code == KeyCode::Escape) return std::nullopt;
        if (key.code == KeyCode::Backspace) {
            if (line.empty()) continue;
            line.pop_back();
            StepCursorBack(pc.screen);
            int row = pc.screen.CursorRow();
            int column = pc.screen.CursorColumn();
            pc.screen.WriteText(" ");
            pc.screen.MoveCursor(row, column);
            continue;
        }
        if (key.code < 32 || key.code > 255 || line.size() >= maxLength) continue;
        char c = static_cast<char>(key.code);
        line += c;
        pc.screen.WriteText(std::string_view(&c, 1));
    }
    return line;
}

}  // namespace

std::string ReadLineWithEcho(Pc& pc) {
    std::string line = *ReadKeys(pc, false, MaxLineLength);
    pc.screen.WriteLineEnd();
    return line;
}

std::optional<std::string> ReadLineOrEscape(Pc& pc, std::size_t maxLength) { return ReadKeys(pc, true, maxLength); }

}  // namespace vorn::platform
