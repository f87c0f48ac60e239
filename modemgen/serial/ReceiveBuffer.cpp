#include "modemgen/serial/ReceiveBuffer.h"

namespace vorn::serial {

bool ReceiveBuffer::Push(std::uint8_t character) {
    if (count == ReceiveBufferSize) return false;
    characters[(head + count) % ReceiveBufferSize] = character;
    ++count;
    return true;
}

std::uint8_t ReceiveBuffer::Pop() {
    std::uint8_t character = characters[head];
    head = (head + 1) % ReceiveBufferSize;
    --count;
    return character;
}

}  // namespace vorn::serial
