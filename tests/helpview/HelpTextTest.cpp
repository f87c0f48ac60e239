// The shipped help text: its form, and the README's list of where each
// section starts, which the front-end passes to VORNHLP.
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

using vorn::testing::SourcePath;

std::string ReadSource(const std::string& relative) { return vorn::testing::ReadWholeFile(SourcePath(relative)); }

struct Section {
    int line;
    std::string title;
    bool operator==(const Section&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Section& section) {
    return out << section.line << " " << section.title;
}

// The help file's lines, split at CR LF only, so that any other line end shows.
std::vector<std::string> HelpLines() {
    const std::string text = ReadSource("data/vornhald.hlp");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line ends with CR LF";
    return lines;
}

TEST(HelpText, IsPlainTextOfAtMost300LinesOfAtMost78Characters) {
    const auto lines = HelpLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 300u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 78u) << "line " << i + 1;
        for (unsigned char c : lines[i]) EXPECT_TRUE(c >= 32 && c < 127) << "line " << i + 1 << " byte " << int(c);
    }
}

TEST(HelpText, ReadmeListsWhereEverySectionStarts) {
    const auto lines = HelpLines();
    std::vector<Section> inFile;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& next = lines[i + 1];
        if (!lines[i].empty() && next.size() == lines[i].size() && next.find_first_not_of('=') == std::string::npos) {
            inFile.push_back({static_cast<int>(i + 1), lines[i]});
        }
    }

    const std::string readme = ReadSource("README.md");
    const auto heading = readme.find("\n## Help sections\n");
    ASSERT_NE(heading, std::string::npos);
    const auto next = readme.find("\n## ", heading + 1);
    std::istringstream part(readme.substr(heading, next == std::string::npos ? std::string::npos : next - heading));
    const std::regex row(R"(\| (\d+) \| (.+) \|)");
    std::vector<Section> listed;
    for (std::string line; std::getline(part, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row)) listed.push_back({std::stoi(match[1]), match[2]});
    }
    EXPECT_EQ(listed, inFile);

    for (const char* tool : {"VORNPWI", "VORNGEN", "VORNCHK", "VORNHLP"}) {
        bool found = false;
        for (const auto& section : inFile) found = found || section.title.rfind(tool, 0) == 0;
        EXPECT_TRUE(found) << "a section for " << tool;
    }
}

}  // namespace
