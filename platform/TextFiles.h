// DOS text files: CR LF lines read a block at a time as far as the reader
// needs, and text written through at once or gathered into blocks.
#pragma once

#include "platform/DosFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::platform {

// The longest line a text file gives: the longest string DOS BASIC held. A
// longer line is handed on in pieces of this length.
inline constexpr std::size_t TextLineLimit = 32767;

// A text file read in blocks as it is taken, so that a huge or growing file
// costs no more than what is read of it. A CR LF, a lone CR or a lone LF ends
// a line; the byte 26 (Ctrl-Z) ends the file, as DOS text mode reads it.
class TextInput {
public:
    // A text held whole in memory.
    explicit TextInput(std::string content);
    // The file behind an open descriptor, read from its start.
    explicit TextInput(OpenDescriptor file);

    bool AtEnd() const { return !Fill(); }
    // The next byte without taking it, or -1 at the end.
    int PeekByte() const;
    // Takes the next byte; at the end: Input past end of file.
    std::uint8_t ReadByte();
    // The text up to the next line end, which is taken too, at most
    // TextLineLimit bytes; at the end: Input past end of file.
    std::string ReadLine();

private:
    // True when a byte is waiting at `position`, reading the next block if needed.
    bool Fill() const;

    mutable std::string buffer;
    mutable std::size_t position = 0;
    mutable OpenDescriptor file;
    mutable std::uint64_t fileOffset = 0;
    mutable bool ended = false;
};

// A text file being written; every Write reaches the file at once, so what was
// written before a failure stays in it. A file that gathers its writes (for
// hundreds of thousands of short lines) hands them on in blocks (64 KB unless
// asked otherwise), at Close, and, as far as the system lets it, when it is
// destroyed unclosed.
class TextOutput {
public:
    TextOutput() = default;
    explicit TextOutput(OpenDescriptor file) : file(std::move(file)) {}
    TextOutput(TextOutput&& other) noexcept = default;
    TextOutput& operator=(TextOutput&& other) noexcept;
    ~TextOutput() { Abandon(); }

    bool IsOpen() const { return file.fd >= 0; }
    // Gathers writes into one reused buffer, written out whenever it holds `blockBytes`.
    void GatherWrites(std::size_t blockBytes = 64 * 1024) {
        gather = true;
        gatherBytes = blockBytes;
        // Room for a block and the line that fills it, so that it never grows.
        gathered.reserve(blockBytes + 4096);
    }
    void Write(std::string_view text);
    // The text followed by CR LF.
    void WriteLine(std::string_view text);
    // Writes what was gathered, then closes the file.
    void Close();

private:
    void WriteGathered();
    // Writes what was gathered as far as it can and closes, reporting nothing.
    void Abandon() noexcept;
    OpenDescriptor file;
    bool gather = false;
    std::size_t gatherBytes = 0;
    std::string gathered;
};

}  // namespace vorn::platform
