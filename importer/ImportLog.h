// The import log, vornimpt.log: one CR LF line for each thing the import
// changed or could not name, gathered into large writes.
#pragma once

#include "importer/MessageText.h"
#include "platform/FileSystem.h"

#include <string>
#include <string_view>

namespace vorn::importer {

inline constexpr const char* LogFileName = "vornimpt.log";

class ImportLog {
public:
    // Takes over the newly created log; its writes are gathered, and what was
    // gathered still reaches the file on every ending, a failure included.
    void Open(platform::TextOutput file);
    // `text`, then `suffix`, then CR LF, as one line.
    void WriteLine(std::string_view text, std::string_view suffix = {});
    // Writes what was gathered and closes; a log that is not open is left alone.
    void Close() { file.Close(); }

private:
    platform::TextOutput file;
    MessageText line;
};

}  // namespace vorn::importer
