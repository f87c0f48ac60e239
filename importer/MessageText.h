// A message or log line built in one reused buffer: texts, numbers in the
// importer's form and raw name bytes, with no allocation once it has grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::importer {

class MessageText {
public:
    MessageText() { text.reserve(128); }

    MessageText& Clear() {
        text.clear();
        return *this;
    }
    MessageText& Add(std::string_view part) {
        text.append(part);
        return *this;
    }
    // A blank, then the decimal digits, for 0 and above; "-" and the digits below 0.
    MessageText& AddNumber(std::int64_t value);

    // Back to the first `size` bytes, to build another line on the same start.
    MessageText& Truncate(std::size_t size) {
        text.resize(size);
        return *this;
    }

    std::size_t Size() const { return text.size(); }
    std::string_view View() const { return text; }

private:
    std::string text;
};

// NumberText's form on its own.
std::string NumberText(std::int64_t value);

}  // namespace vorn::importer
