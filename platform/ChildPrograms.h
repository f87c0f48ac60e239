// Starting another program and waiting for it, as DOS's EXEC did for the
// front-end that runs the tools.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

class ChildPrograms {
public:
    virtual ~ChildPrograms() = default;
    // Runs `program` with `arguments` to its end and returns its exit code
    // (128 + the signal's number when a signal ended it, -1 when it could not
    // be started). `environment` adds to or, with nullopt, removes from the
    // environment the child inherits.
    virtual int Run(const std::string& program, const std::vector<std::string>& arguments,
                    const std::map<std::string, std::optional<std::string>>& environment = {}) = 0;
};

// Plain process start with posix_spawn; the caller's terminal is left as it is.
class SpawnedChildPrograms : public ChildPrograms {
public:
    int Run(const std::string& program, const std::vector<std::string>& arguments,
            const std::map<std::string, std::optional<std::string>>& environment = {}) override;
};

// The directory that holds the running program.
std::string OwnProgramDirectory();

}  // namespace vorn::platform
