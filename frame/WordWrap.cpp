#include "frame/WordWrap.h"

namespace vorn::frame {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

void AddWrapped(std::vector<std::string>& lines, std::string_view head, const std::vector<std::string>& words,
                std::size_t width, std::size_t indent) {
    // A word that would not fit even on a line of its own is broken at its own blanks: a list's entry
    // ("2 Hanging victims, one-legged (passable) -> ...") may be longer than a line.
    std::vector<std::string> pieces;
    for (const std::string& word : words) {
        if (indent + word.size() > width) {
            for (std::string& piece : Words(word)) pieces.push_back(std::move(piece));
        } else {
            pieces.push_back(word);
        }
    }
    std::string line(head);
    if (!head.empty()) line += ' ';
    bool first = true;
    for (const std::string& word : pieces) {
        if (!first && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.assign(indent, ' ');
            first = true;
        }
        if (!first) line += ' ';
        line += word;
        first = false;
    }
    lines.push_back(line);
}

std::string ListedWithAnd(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    }
    return text;
}

}  // namespace vorn::frame
