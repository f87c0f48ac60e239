// Reading a tool's last screen for its last message, and naming its exit code.
#include "frontend/ToolOutcome.h"

#include "frame/Prompts.h"
#include "platform/TextScreen.h"
#include "platform/UpperCase.h"

#include <algorithm>
#include <csignal>
#include <string_view>

namespace vorn::frontend {

namespace {

constexpr std::string_view FatalReportPrompt = "Hit any key to return to system";
// Code page 437's single and double box lines.
constexpr unsigned char FirstBoxCharacter = 0xB3, LastBoxCharacter = 0xDA;
constexpr unsigned char VerticalLine = 0xB3, TopLeftCorner = 0xDA, BottomLeftCorner = 0xC0;

bool IsBoxCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= FirstBoxCharacter && byte <= LastBoxCharacter;
}

// The row's text without frame lines, trimmed, blanks run together.
std::string PlainText(std::string_view row) {
    std::string text;
    bool blank = false;
    for (char c : row) {
        const bool space = platform::IsBlankCharacter(c) || IsBoxCharacter(c);
        if (space) {
            blank = !text.empty();
            continue;
        }
        if (blank) text += ' ';
        blank = false;
        text += c;
    }
    return text;
}

// A button is one capital word standing apart, as the generator's CONTINUE,
// APPLY and ABORT do; two or more of them at a row's end are no message.
std::string WithoutButtons(std::string_view row) {
    std::string text;
    for (char c : row) text += IsBoxCharacter(c) ? ' ' : c;
    const auto isButton = [](std::string_view field) {
        return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    };
    std::size_t end = text.find_last_not_of(' ');
    int buttons = 0;
    std::size_t keep = text.size();
    while (end != std::string::npos) {
        const std::size_t start = text.find_last_of(' ', end);
        const std::size_t first = start == std::string::npos ? 0 : start + 1;
        if (!isButton(std::string_view(text).substr(first, end - first + 1))) break;
        // Set apart by three blanks or more from what stands before it.
        const std::size_t before = first == 0 ? std::string::npos : text.find_last_not_of(' ', first - 1);
        if (before != std::string::npos && first - before - 1 < 3) break;
        ++buttons;
        keep = first;
        end = before;
    }
    if (buttons >= 2) text.resize(keep);
    return text;
}

bool IsPrompt(const std::string& text) {
    return text.starts_with(frame::ConfirmationPrompt) || text == FatalReportPrompt;
}

bool IsFramed(std::string_view row) {
    const auto first = row.find_first_not_of(' ');
    return first != std::string_view::npos && static_cast<unsigned char>(row[first]) == VerticalLine;
}

bool IsBorder(std::string_view row) {
    const auto first = row.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const auto corner = static_cast<unsigned char>(row[first]);
    return corner == TopLeftCorner || corner == BottomLeftCorner;
}

// Lines of a box joined into one text; a word broken at a line end with "-" is mended.
void AppendJoined(std::string& text, const std::string& line) {
    if (line.empty()) return;
    if (text.size() >= 2 && text.back() == '-' && text[text.size() - 2] != ' ') {
        text.pop_back();
    } else if (!text.empty()) {
        text += ' ';
    }
    text += line;
}

}  // namespace

std::string LastMessage(const std::vector<std::string>& rows) {
    int last = static_cast<int>(rows.size()) - 1;
    bool promptSkipped = false;
    for (; last >= 0; --last) {
        const std::string row = WithoutButtons(rows[last]);
        const std::string text = PlainText(row);
        if (text.empty()) {
            // A row of buttons alone ends a box as a prompt does.
            promptSkipped |= PlainText(rows[last]).size() > 0;
            continue;
        }
        if (!IsPrompt(text)) break;
        promptSkipped = true;
    }
    if (last < 0) return {};
    if (!promptSkipped || !IsFramed(rows[last])) return PlainText(WithoutButtons(rows[last]));
    int first = last;
    while (first > 0 && IsFramed(rows[first - 1]) && !IsBorder(rows[first - 1])) --first;
    std::string text;
    for (int row = first; row <= last; ++row) AppendJoined(text, PlainText(rows[row]));
    return text;
}

std::string ExitCodeMeaning(int exitCode) {
    const std::string code = " (exit code " + std::to_string(exitCode) + ").";
    switch (exitCode) {
        case -1: return "It could not be started.";
        case 0: return "It ended normally" + code;
        case 1: return "It stopped on an error" + code;
        case 2: return "It could not use the terminal or its key script" + code;
        case 3: return "Its key script ran out" + code;
        case 128 + SIGHUP: return "It was ended by SIGHUP" + code;
        case 128 + SIGINT: return "It was ended by Ctrl-C" + code;
        case 128 + SIGTERM: return "It was ended by SIGTERM" + code;
    }
    if (exitCode > 128 && exitCode < 128 + 65) {
        return "It was ended by signal " + std::to_string(exitCode - 128) + code;
    }
    return "It ended with exit code " + std::to_string(exitCode) + ".";
}

ToolOutcome DescribeToolEnd(const std::string& program, const platform::ChildEnd& end) {
    return {platform::UpperCaseLetters(program), end.exitCode, LastMessage(end.lastScreen), ExitCodeMeaning(end.exitCode),
            end.replacedFiles};
}

}  // namespace vorn::frontend
