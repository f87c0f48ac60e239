// Starting another program and waiting for it, as DOS's EXEC did for the
// front-end that runs the tools.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

// How a child program ended.
struct ChildEnd {
    // 128 + the signal's number when a signal ended it, -1 when it could not be started.
    int exitCode = -1;
    // Its last screen that showed any text, 25 rows of 80 code page 437
    // bytes; empty when it left none.
    std::vector<std::string> lastScreen;
    // The files it replaced, as absolute paths, in the order replaced.
    std::vector<std::string> replacedFiles;
    // The originals it kept beside files it replaced, and the files it refused.
    std::vector<std::string> keptFiles = {};
    std::vector<std::string> refusedFiles = {};
};

class ChildPrograms {
public:
    virtual ~ChildPrograms() = default;
    // Runs `program` with `arguments` to its end. `environment` adds to or,
    // with nullopt, removes from the environment the child inherits.
    virtual ChildEnd Run(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::optional<std::string>>& environment = {}) = 0;
};

// What a parent watches while its child runs: an ending signal it has been
// sent, and a wait that such a signal cuts short.
struct ChildWatch {
    struct EndRequest {
        int signal = 0;        // 0 while none
        bool forward = false;  // false when the child was sent it too (the terminal's Ctrl-C, its hang-up)
    };
    std::function<EndRequest()> ending;
    // Waits up to `timeoutMs` for `fd` (-1: for nothing) to become readable.
    std::function<void(int fd, int timeoutMs)> wait;
    // Told the child's process id once it runs, and 0 once it has ended.
    std::function<void(pid_t)> running;
    // Signals the child starts with blocked, so that one passed on before its
    // handlers are in waits for them; a program of the suite unblocks them then.
    std::vector<int> heldUntilReady;
};

// How long a child that was passed an ending signal has to end before it is killed.
inline constexpr int ChildGraceMs = 3000;

// Plain process start with posix_spawn; the caller's terminal is left as it
// is. The child is asked for its last screen in a temporary file, and so
// prints none of its own. With a watch, an ending signal to the parent is
// passed to the child, which then has ChildGraceMs to end before SIGKILL.
class SpawnedChildPrograms : public ChildPrograms {
public:
    explicit SpawnedChildPrograms(ChildWatch watch = {}) : watch(std::move(watch)) {}
    ChildEnd Run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::optional<std::string>>& environment = {}) override;

private:
    ChildWatch watch;
};

// The directory that holds the running program.
std::string OwnProgramDirectory();

}  // namespace vorn::platform
