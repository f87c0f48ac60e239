// The receive buffer of the serial kit: 2048 characters, oldest first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn::serial {

inline constexpr std::size_t ReceiveBufferSize = 2048;

class ReceiveBuffer {
public:
    std::size_t Count() const { return count; }
    std::size_t Free() const { return ReceiveBufferSize - count; }
    bool Empty() const { return count == 0; }
    // False, keeping nothing, when the buffer is full.
    bool Push(std::uint8_t character);
    // The oldest character; the buffer must not be empty.
    std::uint8_t Pop();
    void Clear() { head = count = 0; }

private:
    std::array<std::uint8_t, ReceiveBufferSize> characters{};
    std::size_t head = 0;
    std::size_t count = 0;
};

}  // namespace vorn::serial
