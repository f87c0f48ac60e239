// Reading a tool's last screen for its last message, and naming its exit code.
#include "frontend/ToolOutcome.h"

#include "frame/CommandLine.h"
#include "frame/Prompts.h"
#include "importer/DirectoryWalk.h"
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

// A prompt that asks the user to acknowledge what the screen says.
bool IsAcknowledgement(const std::string& text) {
    return text.starts_with(frame::ConfirmationPrompt) || text == FatalReportPrompt;
}

// A row that asks for something: an input prompt ("Select 1, 2 or 3 >", with
// what was typed behind it, or one ending in ':'), an example of what to type,
// or a hint of the keys ("[ENTER] Aborts.", "ESC to exit").
bool AsksForInput(const std::string& text) {
    return text.find(" >") != std::string::npos || text.ends_with(">") || text.ends_with(":") ||
           text.starts_with("Ex: ") || text.find("[ENTER]") != std::string::npos ||
           text.find("ESC to ") != std::string::npos;
}

// "Writing MODEM.CFG...", "Copying X to Y...": work going on, no outcome.
bool IsProgress(const std::string& text) {
    if (!text.ends_with("...")) return false;
    const std::string first = text.substr(0, text.find(' '));
    return first.size() > 3 && first.ends_with("ing") && first != text;
}

// The texts with which a tool refuses: its launch guard and the importer's
// refusals of a file it cannot import, the hint below one included.
bool IsRefusal(const std::string& message) {
    static constexpr std::string_view Refusals[] = {
        frame::RefusalMessage, importer::IwadRefusal,  importer::NotAWadRefusal,
        importer::ArchiveHint, NotOriginalPwadRefusal,
    };
    return std::find(std::begin(Refusals), std::end(Refusals), message) != std::end(Refusals);
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// What a tool that left no outcome line did to the user's files.
std::string FilesLine(const std::vector<std::string>& replacedFiles) {
    if (replacedFiles.empty()) return "It changed none of your files.";
    std::string names;
    for (const auto& path : replacedFiles) names += (names.empty() ? "" : ", ") + FileName(path);
    return "It wrote " + names + ".";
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

LastWords ReadLastWords(const std::vector<std::string>& rows) {
    LastWords words;
    int last = static_cast<int>(rows.size()) - 1;
    bool acknowledged = false;
    bool asked = false;
    for (; last >= 0; --last) {
        const std::string row = WithoutButtons(rows[last]);
        const std::string text = PlainText(row);
        const bool buttons = PlainText(rows[last]) != text;
        if (text.empty()) {
            // A row of buttons alone waits for a choice.
            asked |= buttons;
            continue;
        }
        if (IsAcknowledgement(text)) {
            acknowledged = true;
            continue;
        }
        if (IsProgress(text)) {
            words.afterProgress = true;
            continue;
        }
        if (AsksForInput(text)) {
            asked = true;
            continue;
        }
        // Buttons behind a text ask as a row of buttons does.
        asked |= buttons;
        break;
    }
    words.waiting = asked && !acknowledged && !words.afterProgress;
    if (last < 0) return words;
    if (!(acknowledged || asked) || !IsFramed(rows[last])) {
        words.message = PlainText(WithoutButtons(rows[last]));
        return words;
    }
    int first = last;
    while (first > 0 && IsFramed(rows[first - 1]) && !IsBorder(rows[first - 1])) --first;
    for (int row = first; row <= last; ++row) AppendJoined(words.message, PlainText(rows[row]));
    return words;
}

std::string LastMessage(const std::vector<std::string>& rows) {
    LastWords words = ReadLastWords(rows);
    return words.waiting ? std::string() : words.message;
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
    ToolOutcome outcome;
    outcome.toolName = platform::UpperCaseLetters(program);
    outcome.exitCode = end.exitCode;
    outcome.meaning = ExitCodeMeaning(end.exitCode);
    outcome.replacedFiles = end.replacedFiles;
    if (!end.keptFiles.empty()) outcome.keptOriginal = end.keptFiles.back();
    if (!end.refusedFiles.empty()) outcome.refusedFile = end.refusedFiles.back();
    const LastWords words = ReadLastWords(end.lastScreen);
    outcome.lastMessage = words.message;
    // A progress line last: the work it names was done when files were written, cut short otherwise.
    const bool waiting = words.waiting || (words.afterProgress && end.replacedFiles.empty());
    if (waiting || words.afterProgress) outcome.lastMessage = FilesLine(end.replacedFiles);
    const std::string code = " (exit code " + std::to_string(end.exitCode) + ").";
    if (ReturnsStraightToMenu(outcome)) {
        // Esc is the viewer's one way out: its key bar shows no abort.
    } else if (end.exitCode != 0) {
        outcome.ending = ToolEnding::Stopped;
    } else if (!waiting && IsRefusal(words.message)) {
        outcome.ending = ToolEnding::Refused;
        outcome.meaning = "It refused" + code;
    } else if (waiting) {
        outcome.ending = ToolEnding::Aborted;
        outcome.meaning = "It was aborted" + code;
    }
    return outcome;
}

bool ReturnsStraightToMenu(const ToolOutcome& outcome) {
    return outcome.toolName == "VORNHLP" && outcome.exitCode == 0;
}

}  // namespace vorn::frontend
