// The import log, vornimpt.log: one CR LF line for each thing the import
// changed or could not name, formatted straight into a large block that goes
// out in one write. While the next block fills, a writer thread writes the
// last one: a failed write is reported when the next block is handed over,
// or at the close.
#pragma once

#include "platform/FileSystem.h"

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace vorn::importer {

inline constexpr const char* LogFileName = "vornimpt.log";

// Bytes that grow keeping what they hold, the new ones unset: a mebibyte
// filled with zeros at the start cost a small import more than its log.
class LogBytes {
public:
    char* data() { return bytes.get(); }
    std::size_t size() const { return length; }
    void GrowTo(std::size_t wanted) {
        if (wanted <= length) return;
        std::unique_ptr<char[]> grown(new char[wanted]);
        if (length > 0) std::memcpy(grown.get(), bytes.get(), length);
        bytes = std::move(grown);
        length = wanted;
    }

private:
    std::unique_ptr<char[]> bytes;
    std::size_t length = 0;
};

class ImportLog {
public:
    // A run logs up to a line for every texture slot: written a mebibyte at a time.
    static constexpr std::size_t BlockBytes = 1024 * 1024;

    ImportLog() = default;
    ImportLog(const ImportLog&) = delete;
    ImportLog& operator=(const ImportLog&) = delete;
    // Unwinding from a failure: what the block holds still goes out if it can.
    ~ImportLog();

    // Takes over the newly created log.
    void Open(platform::TextOutput file);
    // `text`, then `suffix`, then CR LF, as one line.
    void WriteLine(std::string_view text, std::string_view suffix = {});
    // A line formatted in place: `format` gets where the line starts, writes
    // at most `bytes` bytes and returns where it ended; CR LF follows.
    template <typename Format>
    void WriteFormatted(std::size_t bytes, Format&& format) {
        char* const start = Room(bytes + 2);
        char* end = format(start);
        *end++ = '\r';
        *end++ = '\n';
        used += static_cast<std::size_t>(end - start);
        // A block ends with a whole line, so that a failing write loses no part of one.
        if (used >= BlockBytes) WriteBlock();
    }
    // Whole lines formatted in place, line ends included: `format` gets
    // where they start, writes at most `bytes` bytes and returns where they end.
    template <typename Format>
    void WriteFormattedLines(std::size_t bytes, Format&& format) {
        char* const start = Room(bytes);
        used += static_cast<std::size_t>(format(start) - start);
        if (used >= BlockBytes) WriteBlock();
    }
    // Whether lines of `bytes` in all (line ends included) go into the block
    // with no write between them, so that nothing can fail among them.
    bool TakesWithoutWrite(std::size_t bytes) const { return file.IsOpen() && used + bytes < BlockBytes; }
    // Writes what the block holds and closes; a log that is not open is left alone.
    void Close();
    // Waits until every block handed over is written, reporting a failed write.
    void AwaitWrites();

private:
    char* Room(std::size_t bytes) {
        if (!file.IsOpen()) NotOpen();
        block.GrowTo(used + bytes);
        return block.data() + used;
    }
    [[noreturn]] static void NotOpen();
    // Hands the block to the writer, once it has written the one before.
    void WriteBlock();
    // Whether the writer could be started.
    bool StartWriter();
    void StopWriter() noexcept;
    void WriteHandedOver();

    platform::TextOutput file;
    LogBytes block;
    std::size_t used = 0;

    // The writer's side, guarded by `lock`: the block it writes, whether it
    // has one to write, and how its last write failed.
    LogBytes handedOver;
    std::size_t handedOverBytes = 0;
    bool writing = false;
    bool stopping = false;
    // The writer could not be started: every block is written as it fills.
    bool noWriter = false;
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable changed;
    std::thread writer;
};

}  // namespace vorn::importer
