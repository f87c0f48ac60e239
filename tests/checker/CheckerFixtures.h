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

// 72 lines as the front-end might write them: numbers with blanks around them,
// in forms that the rewrite changes, and two text lines with blanks to keep.
inline std::vector<std::string> SampleParameterLines() {
    std::vector<std::string> lines;
    for (int line = 1; line <= 72; ++line) lines.push_back(" " + std::to_string(line) + " ");
    lines[0] = " 12 ";
    lines[1] = "5.0";
    lines[2] = "0.5";
    lines[3] = "-0.25";
    lines[4] = "12345675";
    lines[5] = "";
    lines[6] = "1E7";
    lines[7] = "  -1  ";
    lines[8] = "0.0000001";
    lines[9] = "123456789";
    lines[28] = "  C:\\DOOM2  ";
    lines[29] = "Player, One ";
    return lines;
}

// What VORNCHK writes for SampleParameterLines.
inline std::vector<std::string> SampleCanonicalLines() {
    std::vector<std::string> lines;
    for (int line = 1; line <= 72; ++line) lines.push_back(std::to_string(line));
    lines[0] = "12";
    lines[1] = "5";
    lines[2] = ".5";
    lines[3] = "-.25";
    lines[4] = "1.234568E+07";
    lines[5] = "0";
    lines[6] = "1E+07";
    lines[7] = "-1";
    lines[8] = ".0000001";
    lines[9] = "1.234568E+08";
    lines[28] = "  C:\\DOOM2  ";
    lines[29] = "Player, One ";
    return lines;
}

}  // namespace vorn::checker::testing
