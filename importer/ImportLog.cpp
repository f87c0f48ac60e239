#include "importer/ImportLog.h"

namespace vorn::importer {

void ImportLog::Open(platform::TextOutput newFile) {
    file = std::move(newFile);
    // A run logs up to a line for every texture slot: written a mebibyte at a time.
    file.GatherWrites(1024 * 1024);
}

void ImportLog::WriteLine(std::string_view text, std::string_view suffix) {
    // One write of the whole line, so that a failing write loses no part of one.
    file.Write(line.Clear().Add(text).Add(suffix).Add("\r\n").View());
}

}  // namespace vorn::importer
