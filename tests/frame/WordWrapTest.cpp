// The word-wrapper both reports lay their entries out with.
#include "frame/WordWrap.h"

#include <gtest/gtest.h>

namespace {

using vorn::frame::AddWrapped;
using vorn::frame::Words;

// The width is 8 throughout. "ab cd ef" fills it exactly, while "efg" would need a ninth column
// and moves to an indented line. A single word too wide for any line is not cut and stays behind
// the head, giving 18 columns. "B C D (2)" needs 9 columns plus the indent of 3, so it is split at
// its blanks.
TEST(WordWrap, WordsBreakOnlyBetweenThemAndNeverPastTheWidth) {
    const struct {
        const char* what;
        std::string head;
        std::vector<std::string> words;
        std::size_t indent;
        std::vector<std::string> lines;
    } cases[] = {
        {"a line of exactly the width", "ab", {"cd", "ef"}, 2, {"ab cd ef"}},
        {"one column more begins a line", "ab", {"cd", "efg"}, 2, {"ab cd", "  efg"}},
        {"no head: the first word at the margin", "", {"ab", "cd", "efgh"}, 1, {"ab cd", " efgh"}},
        {"a word wider than a line keeps its line",
         "ab",
         {"longerthanaline", "cd"},
         4,
         {"ab longerthanaline", "    cd"}},
        {"a word with a blank that fits a line stays whole", "h:", {"A (1)", "B (2)"}, 3, {"h: A (1)", "   B (2)"}},
        // An entry longer than a line would be cut off at the window's edge.
        {"a word with blanks too wide for any line breaks at its blanks",
         "h:",
         {"A (1)", "B C D (2)"},
         3,
         {"h: A (1)", "   B C D", "   (2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The line already there must stay as it is: entries are added behind it and never joined
        // to it.
        std::vector<std::string> lines = {"before"};
        AddWrapped(lines, c.head, c.words, 8, c.indent);
        std::vector<std::string> expected = {"before"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected);
    }
    EXPECT_EQ(Words("  one  two three "), (std::vector<std::string>{"one", "two", "three"}));
}

}  // namespace
