// VORNHLP, the help viewer: vornhald.hlp on the whole screen, paged with the
// cursor keys from the line the front-end names, which is shown marked.
#pragma once

#include "platform/Pc.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::helpview {

inline constexpr std::string_view HelpFileName = "vornhald.hlp";
// "  Up Arrow  Down Arrow  PgUp  PgDn    ESC to exit" and 31 blanks.
inline constexpr std::string_view KeyBar =
    "  Up Arrow  Down Arrow  PgUp  PgDn    ESC to exit                               ";
static_assert(KeyBar.size() == 80);
inline constexpr long long PageStep = 23;

// The pager's whole state: the line table, the marked line H and the top line T.
struct HelpPager {
    std::vector<std::string> lines;  // line 1 is lines[0]
    long long marked = 0;
    long long top = 1;
};

// Every line of the help file at `path`, however many there are. Missing or
// unreadable: DosError.
std::vector<std::string> ReadHelpFile(platform::FileSystem& files, const std::string& path);

// The marked line from the command line: its leading number, whole part only;
// 0 (nothing marked) without one.
long long MarkedLineFromCommandLine(std::string_view commandLine);

// Clamps the top line (1 at the start; n - 22 at the end of a long file, so
// the last line stands on row 23) and redraws rows 1 to 24: 7 on 1, the
// marked line's blank and text 0 on 3. A line is cut at column 80 and never
// wraps. Leaves the colours of the last row's text in effect.
void DrawHelpPage(platform::TextScreen& screen, HelpPager& pager);

// The viewer's run: reads the file before drawing anything, draws the page
// and the key bar, pages until Esc, which leaves a screen cleared to 7 on 0.
void RunHelpViewer(platform::Pc& pc);

}  // namespace vorn::helpview
