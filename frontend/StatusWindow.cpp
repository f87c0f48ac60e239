// The status window: drawn over the menu, sized to the message it carries.
#include "frontend/StatusWindow.h"

#include "frame/FramedWindow.h"
#include "frame/PositionedText.h"
#include "frontend/Colours.h"
#include "frontend/report/ConversionReport.h"

#include <sstream>

namespace vorn::frontend {

namespace {

constexpr int WindowLeft = 11, WindowRight = 70, TextColumn = 13;

void WriteStatusLine(platform::TextScreen& screen, int row, const std::string& text, platform::PcColour colour) {
    screen.SetColour(colour, StatusWindowColour);
    frame::WriteAt(screen, row, TextColumn, text);
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int width, int lines) {
    std::vector<std::string> out;
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty()) out.push_back(std::move(line)), line.clear();
            out.push_back(word.substr(0, static_cast<std::size_t>(width)));
            word.erase(0, static_cast<std::size_t>(width));
        }
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            out.push_back(std::move(line));
            line.clear();
        }
        if (word.empty()) continue;
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out.push_back(std::move(line));
    if (static_cast<int>(out.size()) > lines) {
        out.resize(static_cast<std::size_t>(lines));
        std::string& end = out.back();
        if (static_cast<int>(end.size()) > width - 3) end.resize(static_cast<std::size_t>(width - 3));
        end += "...";
    }
    return out;
}

void DrawStatusWindow(platform::TextScreen& screen, const ToolOutcome& outcome) {
    std::vector<std::string> message = WrapText(outcome.lastMessage, MessageWidth, MessageLines);
    if (message.empty()) message.push_back("It left no message on its screen.");
    if (!outcome.keptOriginal.empty()) {
        // Said after the outcome, in the place the player looks for it.
        for (auto& line :
             WrapText("Your original is kept as " + report::SafeText(outcome.keptOriginal) + ".", MessageWidth, 2)) {
            message.push_back(std::move(line));
        }
    }
    if (!outcome.playLine.empty()) {
        for (auto& line : WrapText("Play it: " + report::SafeText(outcome.playLine), MessageWidth, 3)) {
            message.push_back(std::move(line));
        }
    }
    const std::vector<std::string> meaning = WrapText(outcome.meaning, MessageWidth, 2);
    const int height = static_cast<int>(message.size() + meaning.size()) + 5;
    const int top = (platform::ScreenRows - height) / 2 + 1;
    const int bottom = top + height - 1;
    frame::DrawFramedWindow(screen, top, WindowLeft, bottom, WindowRight, outcome.toolName, FrameColour,
                            StatusWindowColour);
    int row = top + 1;
    for (const auto& line : message) WriteStatusLine(screen, row++, line, MessageColour);
    ++row;
    for (const auto& line : meaning) WriteStatusLine(screen, row++, line, MeaningColour);
    ++row;
    WriteStatusLine(screen, row, "Press a key or click to go back to the menu.", PromptColour);
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.MoveCursor(platform::ScreenRows - 2, 1);
}

}  // namespace vorn::frontend
