#include "helpview/HelpPager.h"

#include "frame/CommandLine.h"
#include "frame/Prompts.h"
#include "helpview/Colours.h"
#include "platform/DataFiles.h"

#include <cmath>

namespace vorn::helpview {

namespace {

constexpr int PageRows = 24;
// At the end of a long file the last line stands on row 23, the top line
// this many lines before it.
constexpr int LinesAboveLast = 22;
// The row's blank in front of the text, then what fits up to column 79 by
// writing; column 80 is set in place so that row 24 never scrolls.
constexpr std::size_t WrittenColumns = 79;

// Any line number this far out is as good as infinitely far: the clamp
// brings it back, and T +- 23 cannot overflow.
constexpr double LineNumberLimit = 1e12;

std::string_view LineText(const HelpPager& pager, long long number) {
    if (number < 1 || number > static_cast<long long>(pager.lines.size())) return {};
    return pager.lines[static_cast<std::size_t>(number - 1)];
}

void ClampTop(HelpPager& pager) {
    const auto n = static_cast<long long>(pager.lines.size());
    if (pager.top < 1) {
        pager.top = 1;
    } else if (pager.top > n - LinesAboveLast) {
        pager.top = n - LinesAboveLast;
        if (pager.top < 1) pager.top = 1;
    }
}

}  // namespace

std::vector<std::string> ReadHelpFile(platform::FileSystem& files, const std::string& path) {
    platform::TextInput input = files.ReadTextFile(path);
    std::vector<std::string> lines;
    while (!input.AtEnd()) lines.push_back(input.ReadLine());
    return lines;
}

long long MarkedLineFromCommandLine(std::string_view commandLine) {
    double value = std::trunc(frame::NumericValue(commandLine));
    if (value > LineNumberLimit) value = LineNumberLimit;
    if (value < -LineNumberLimit) value = -LineNumberLimit;
    return static_cast<long long>(value);
}

void DrawHelpPage(platform::TextScreen& screen, HelpPager& pager) {
    ClampTop(pager);
    for (int j = 0; j < PageRows; ++j) {
        const int row = j + 1;
        const long long number = pager.top + j;
        screen.SetColour(PageColour, PageBackground);
        screen.MoveCursor(row, 1);
        screen.WriteText(std::string(WrittenColumns, ' '));
        // Column 80 back to the cleared screen's blue, in case a long line
        // reached it before.
        screen.WriteCharacterInPlace(' ');

        if (number == pager.marked) {
            screen.SetColour(MarkedColour, MarkedBackground);
        } else {
            screen.SetColour(PageColour, PageBackground);
        }
        screen.MoveCursor(row, 1);
        std::string shown = " ";
        shown += LineText(pager, number);
        if (shown.size() <= WrittenColumns) {
            screen.WriteText(shown);
        } else {
            screen.WriteText(std::string_view(shown).substr(0, WrittenColumns));
            screen.WriteCharacterInPlace(static_cast<std::uint8_t>(shown[WrittenColumns]));
        }
    }
}

void RunHelpViewer(platform::Pc& pc) {
    HelpPager pager;
    pager.marked = MarkedLineFromCommandLine(frame::GetCommandLine(pc));
    pager.top = pager.marked;
    pager.lines = ReadHelpFile(pc.files, platform::DataFilePath(pc, HelpFileName));

    auto& screen = pc.screen;
    screen.SetColour(PageColour, PageBackground);
    screen.Clear();
    screen.SetColour(KeyBarColour, KeyBarBackground);
    screen.MoveCursor(25, 1);
    screen.WriteText(KeyBar);
    // On a terminal of 24 rows the key bar stays in sight under the first 23
    // rows of the page, which at the end of the file holds its last line.
    screen.KeepRowInShortView(25);
    screen.SetColour(PageColour, PageBackground);
    DrawHelpPage(screen, pager);

    for (;;) {
        // Blocks until a key: there is nothing else to wait for.
        const std::optional<platform::Key> key = pc.keyboard.WaitKey();
        if (!key->extended) {
            if (key->code == platform::KeyCode::Escape) {
                screen.SetColour(ScreenColour, ScreenBackground);
                screen.Clear();
                return;
            }
            continue;
        }
        switch (key->code) {
            case platform::ScanCode::PgUp: pager.top -= PageStep; break;
            case platform::ScanCode::PgDn: pager.top += PageStep; break;
            case platform::ScanCode::Up: pager.top -= 1; break;
            case platform::ScanCode::Down: pager.top += 1; break;
            default: continue;
        }
        DrawHelpPage(screen, pager);
    }
}

}  // namespace vorn::helpview
