// `vornhalder --import ... FILE|FOLDER|ARCHIVE...`: every PWAD of the files,
// folders and archives named goes through VORNPWI, then the conversion
// report, then the texture merge where the report names it; one line each.
#pragma once

#include "frontend/batch/ImportJobs.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::batch {

inline constexpr std::string_view ImportOption = "--import";

// Exit statuses.
inline constexpr int EveryFilePlays = 0;
inline constexpr int SomeFileStops = 1;  // still stops after the import and merge, or refused
inline constexpr int BadUsage = 2;       // also: a file that cannot be read

struct BatchOptions {
    ImportAnswers answers;
    std::string iwad;   // for the merge; empty: the merge offer's default lookup
    bool merge = true;  // --no-merge: never
    int jobs = 1;
    std::vector<std::string> inputs;
};

// The options behind --import; nullopt and `why` for a wrong command line.
std::optional<BatchOptions> ParseImportOptions(const std::vector<std::string>& arguments, std::string& why);

// The words of --import's usage and the lines of its help.
inline constexpr std::string_view ImportUsage =
    "[--method 1|2|3] [--things 1-4 [--index N]]\n"
    "           [--iwad IWAD] [--merge | --no-merge] [--replace] [-j N]\n"
    "           FILE|FOLDER|ARCHIVE...";

// Runs the batch: one summary line for each PWAD on `out`, the progress bar
// on `err` when it is a terminal, and the exit status. `program` is VORNPWI.
int RunBatchImport(const BatchOptions& options, const std::string& program, const std::string& dataDirectory,
                   std::ostream& out, std::ostream& err, bool progressBar);

// The whole command: the options checked, then the batch.
int RunImportCommand(const std::vector<std::string>& arguments, const std::string& dataDirectory, std::ostream& out,
                     std::ostream& err);

}  // namespace vorn::batch
