// VORNPWI runs of a batch import, each in a folder of its own beside its
// PWAD, since the importer keeps fixed file names (its work copy, its log,
// its lock) in the folder it runs in. Several may run at once.
#pragma once

#include "platform/ChildPrograms.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::batch {

// The answers VORNPWI's dialogue gets, as a player types them at the menu.
struct ImportAnswers {
    int method = 1;  // 1-3
    int things = 4;  // 1-4, asked for methods 2 and 3
    int index = 1;   // asked for thing choice 3
    bool keepOriginal = true;
};

// One VORNPWI run on one PWAD: its folder, and what it left there.
class ImportJob {
public:
    // Makes the folder beside `pwadPath` (an absolute path); `Failed()` says
    // why it could not be made, and nothing was started.
    ImportJob(const std::string& pwadPath, const ImportAnswers& answers);
    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    const std::string& Failed() const { return failure; }
    // Starts `program` (VORNPWI) in the folder; false, with Failed() set, when it cannot be.
    bool Start(const std::string& program, const std::string& dataDirectory);
    int Pid() const { return pid; }
    // What the run left, once its process `status` (from waitpid) is known.
    platform::ChildEnd Ended(int status);
    // VORNPWI's log, moved beside the PWAD under a free name; empty when there
    // is none, or it is empty and `evenEmpty` is false; `why` when it cannot be moved.
    std::string MoveLog(std::string& why, bool evenEmpty);

private:
    std::string pwadPath;
    ImportAnswers answers;
    std::string folder;
    std::string failure;
    int pid = -1;
};

// The PWAD's name as VORNPWI's screens show it: its own when it is plain, else "PWAD.WAD".
std::string TypedName(const std::string& pwadPath);

// "NAME.import.log", else "NAME.import-2.log" ...
std::string LogName(const std::string& pwadName, int attempt);

}  // namespace vorn::batch
