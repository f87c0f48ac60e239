#include "importer/ImportLog.h"

namespace vorn::importer {

void ImportLog::Open(platform::TextOutput newFile) {
    file = std::move(newFile);
    // A run logs up to a line for every texture slot.
    file.GatherWrites();
}

void ImportLog::WriteLine(std::string_view text, std::string_view suffix) {
    line.assign(text).append(suffix).append("\r\n");
    file.Write(line);
}

}  // namespace vorn::importer
