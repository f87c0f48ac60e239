// Parameter files and drives for the checker's tests.
#pragma once

#include <string>
#include <vector>

namespace vorn::checker::testing {

// Lines joined with CR LF after each.
inline std::string DosLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// 72 lines as the front-end might write them, beside what VORNCHK writes for
// each: numbers with blanks around them (" 1 " becomes "1"), in forms that the
// rewrite changes, and two text lines with blanks to keep.
struct SampleLine {
    std::string written;
    std::string canonical;
};

inline std::vector<SampleLine> SampleLines() {
    std::vector<SampleLine> lines;
    for (int line = 1; line <= 72; ++line) lines.push_back({" " + std::to_string(line) + " ", std::to_string(line)});
    lines[0] = {" 12 ", "12"};
    lines[1] = {"5.0", "5"};
    lines[2] = {"0.5", ".5"};
    lines[3] = {"-0.25", "-.25"};
    lines[4] = {"12345675", "1.234568E+07"};
    lines[5] = {"", "0"};
    lines[6] = {"1E7", "1E+07"};
    lines[7] = {"  -1  ", "-1"};
    lines[8] = {"0.0000001", ".0000001"};
    lines[9] = {"123456789", "1.234568E+08"};
    lines[28] = {"  C:\\DOOM2  ", "  C:\\DOOM2  "};
    lines[29] = {"Player, One ", "Player, One "};
    return lines;
}

inline std::vector<std::string> SampleParameterLines() {
    std::vector<std::string> lines;
    for (const auto& line : SampleLines()) lines.push_back(line.written);
    return lines;
}

inline std::vector<std::string> SampleCanonicalLines() {
    std::vector<std::string> lines;
    for (const auto& line : SampleLines()) lines.push_back(line.canonical);
    return lines;
}

}  // namespace vorn::checker::testing
