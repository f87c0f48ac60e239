#include "importer/ImportLog.h"

#include "platform/DosError.h"
#include "platform/QuietThread.h"

#include <algorithm>
#include <utility>

namespace vorn::importer {

ImportLog::~ImportLog() {
    // Unwinding from a failure: whatever was written stays written, and what
    // the block holds still goes out if it can; a second failure has no one to report to.
    StopWriter();
    if (used == 0 || !file.IsOpen()) return;
    try {
        file.Write(std::string_view(block.data(), std::exchange(used, 0)));
    } catch (...) {}
}

void ImportLog::Open(platform::TextOutput newFile) {
    StopWriter();
    file = std::move(newFile);
    used = 0;
    failure = nullptr;
    noWriter = false;
    // Room for a block and the line that fills it, so that it never grows.
    block.GrowTo(BlockBytes + 4096);
}

void ImportLog::NotOpen() { throw platform::DosError(platform::DosErrorCode::BadFileName); }

void ImportLog::WriteLine(std::string_view text, std::string_view suffix) {
    WriteFormatted(text.size() + suffix.size(), [&](char* at) {
        at = std::copy(text.begin(), text.end(), at);
        return std::copy(suffix.begin(), suffix.end(), at);
    });
}

void ImportLog::WriteBlock() {
    // Emptied even when a write fails, so that a failed block is not tried again at the end.
    const std::size_t bytes = std::exchange(used, 0);
    if (!writer.joinable() && (noWriter || !StartWriter())) {
        // No thread to be had (a process limit, say): the blocks go out here.
        noWriter = true;
        file.Write(std::string_view(block.data(), bytes));
        return;
    }
    AwaitWrites();
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::swap(block, handedOver);
        handedOverBytes = bytes;
        writing = true;
    }
    changed.notify_all();
    block.GrowTo(handedOver.size());
}

void ImportLog::AwaitWrites() {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return !writing; });
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

bool ImportLog::StartWriter() {
    writer = platform::StartQuietThread([this] { WriteHandedOver(); });
    return writer.joinable();
}

void ImportLog::WriteHandedOver() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [&] { return writing || stopping; });
        if (!writing) return;
        guard.unlock();
        std::exception_ptr failed;
        try {
            file.Write(std::string_view(handedOver.data(), handedOverBytes));
        } catch (...) {
            failed = std::current_exception();
        }
        guard.lock();
        failure = failed;
        writing = false;
        changed.notify_all();
    }
}

void ImportLog::StopWriter() noexcept {
    if (!writer.joinable()) return;
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return !writing; });
        stopping = true;
    }
    changed.notify_all();
    writer.join();
    stopping = false;
}

void ImportLog::Close() {
    if (!file.IsOpen()) return;
    try {
        AwaitWrites();
        StopWriter();
        // The last block from here: nothing is left to overlap it with.
        if (used > 0) file.Write(std::string_view(block.data(), std::exchange(used, 0)));
    } catch (...) {
        StopWriter();
        try {
            file.Close();
        } catch (...) {
            // The write's failure is the one to report.
        }
        throw;
    }
    file.Close();
}

}  // namespace vorn::importer
