// DOS text files over POSIX descriptors.
#include "platform/TextFiles.h"

#include "platform/DosError.h"

#include <unistd.h>
#include <cerrno>
#include <new>
#include <utility>

namespace vorn::platform {

namespace {

// How much is read at a time.
constexpr std::size_t BlockBytes = 64 * 1024;

}  // namespace

TextInput::TextInput(std::string content) : buffer(std::move(content)), ended(true) {
    auto end = buffer.find('\x1A');
    if (end != std::string::npos) buffer.resize(end);
}

TextInput::TextInput(OpenDescriptor file) : file(std::move(file)) {}

bool TextInput::Fill() const {
    if (position < buffer.size()) return true;
    if (ended) return false;
    try {
        buffer.resize(BlockBytes);
    } catch (const std::bad_alloc&) {
        // Memory run out: the read fails as a file failure does, into the step's trap.
        throw DosError(DosErrorCode::DeviceIoError);
    }
    position = 0;
    RunHook(file.hook, FileOperation::Read, file.path);
    const std::size_t n = ReadUpTo(file.fd, reinterpret_cast<std::uint8_t*>(buffer.data()), BlockBytes, fileOffset);
    buffer.resize(n);
    fileOffset += n;
    const auto end = buffer.find('\x1A');
    if (end != std::string::npos) buffer.resize(end);
    if (n == 0 || end != std::string::npos) {
        ended = true;
        file.Close();
    }
    return !buffer.empty();
}

int TextInput::PeekByte() const { return Fill() ? static_cast<std::uint8_t>(buffer[position]) : -1; }

std::uint8_t TextInput::ReadByte() {
    if (!Fill()) throw DosError(DosErrorCode::InputPastEndOfFile);
    return static_cast<std::uint8_t>(buffer[position++]);
}

std::string TextInput::ReadLine() {
    if (!Fill()) throw DosError(DosErrorCode::InputPastEndOfFile);
    std::string line;
    while (Fill()) {
        auto end = buffer.find_first_of("\r\n", position);
        if (end == std::string::npos) end = buffer.size();
        const std::size_t room = TextLineLimit - line.size();
        if (end - position > room) {
            line.append(buffer, position, room);
            position += room;
            return line;
        }
        line.append(buffer, position, end - position);
        position = end;
        if (position < buffer.size()) {
            const bool cr = buffer[position++] == '\r';
            if (cr && Fill() && buffer[position] == '\n') ++position;
            return line;
        }
    }
    return line;
}

TextOutput& TextOutput::operator=(TextOutput&& other) noexcept {
    if (this != &other) {
        Abandon();
        file = std::move(other.file);
        gather = std::exchange(other.gather, false);
        gatherBytes = other.gatherBytes;
        gathered = std::move(other.gathered);
    }
    return *this;
}

void TextOutput::Abandon() noexcept {
    if (file.fd < 0) return;
    // Unwinding from a failure: what was gathered goes out if it can.
    try {
        WriteAll(file.fd, gathered.data(), gathered.size(), 0, false);
    } catch (...) {
        // A second failure while unwinding from the first has no one to report to.
    }
    gathered.clear();
    file.Close();
}

void TextOutput::Write(std::string_view text) {
    if (file.fd < 0) throw DosError(DosErrorCode::BadFileName);
    RunHook(file.hook, FileOperation::Write, file.path);
    if (!gather) {
        WriteAll(file.fd, text.data(), text.size(), 0, false);
        return;
    }
    gathered += text;
    if (gathered.size() >= gatherBytes) WriteGathered();
}

void TextOutput::WriteGathered() {
    // Emptied even when the write fails, so that a failed block is not tried
    // again at the end; the buffer keeps its room for the next block.
    struct Emptied {
        std::string& text;
        ~Emptied() { text.clear(); }
    } emptied{gathered};
    WriteAll(file.fd, gathered.data(), gathered.size(), 0, false);
}

void TextOutput::WriteLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    Write(line);
}

void TextOutput::Close() {
    if (file.fd < 0) return;
    try {
        if (!gathered.empty()) WriteGathered();
    } catch (...) {
        file.Close();
        throw;
    }
    // A late write failure (a full disk seen only at close) is reported too.
    if (file.Close() != 0 && errno != EINTR) ThrowDosErrorFromErrno(errno);
}

}  // namespace vorn::platform
