// A message or log line built in one reused buffer: texts, numbers in the
// importer's form and raw name bytes, with no allocation once it has grown.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace vorn::importer {

class MessageText {
public:
    MessageText() = default;
    MessageText(const MessageText&) = delete;
    MessageText& operator=(const MessageText&) = delete;

    MessageText& Clear() {
        size = 0;
        return *this;
    }
    MessageText& Add(std::string_view part) {
        if (part.empty()) return *this;  // an empty view may point nowhere
        if (size + part.size() > capacity) Grow(size + part.size());
        std::memcpy(data + size, part.data(), part.size());
        size += part.size();
        return *this;
    }
    // A blank, then the decimal digits, for 0 and above; "-" and the digits below 0.
    MessageText& AddNumber(std::int64_t value);
    // Back to the first `size` bytes, to build another line on the same start.
    MessageText& Truncate(std::size_t newSize) {
        if (newSize < size) size = newSize;
        return *this;
    }

    std::size_t Size() const { return size; }
    std::string_view View() const { return {data, size}; }

private:
    void Grow(std::size_t needed);

    // Messages fit here; a long path moves the text to the heap.
    char local[160];
    std::unique_ptr<char[]> heap;
    char* data = local;
    std::size_t size = 0;
    std::size_t capacity = sizeof local;
};

// NumberText's form on its own.
std::string NumberText(std::int64_t value);

}  // namespace vorn::importer
