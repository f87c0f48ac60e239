#include "importer/ImportLog.h"

#include "platform/DosError.h"

#include <algorithm>
#include <utility>

namespace vorn::importer {

ImportLog::~ImportLog() {
    if (used == 0 || !file.IsOpen()) return;
    try {
        WriteBlock();
    } catch (...) {
        // A second failure while unwinding from the first has no one to report to.
    }
}

void ImportLog::Open(platform::TextOutput newFile) {
    file = std::move(newFile);
    used = 0;
    // Room for a block and the line that fills it, so that it never grows.
    block.resize(BlockBytes + 4096);
}

void ImportLog::NotOpen() { throw platform::DosError(platform::DosErrorCode::BadFileName); }

void ImportLog::WriteLine(std::string_view text, std::string_view suffix) {
    WriteFormatted(text.size() + suffix.size(), [&](char* at) {
        at = std::copy(text.begin(), text.end(), at);
        return std::copy(suffix.begin(), suffix.end(), at);
    });
}

void ImportLog::WriteBlock() {
    // Emptied even when the write fails, so that a failed block is not tried again at the end.
    const std::size_t bytes = std::exchange(used, 0);
    file.Write(std::string_view(block.data(), bytes));
}

void ImportLog::Close() {
    if (!file.IsOpen()) return;
    try {
        if (used > 0) WriteBlock();
    } catch (...) {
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
