// Children started with posix_spawn, each leaving its last screen in a private file.
#include "platform/ChildPrograms.h"

#include "platform/LastScreen.h"

#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vorn::platform {

namespace {

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : "";
}

// `folder`, made where missing, when it is a directory of this user's alone.
bool PrivateFolder(const std::string& folder) {
    ::mkdir(folder.c_str(), 0700);
    struct stat info;
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// Where the child's report may go: the temporary folder, and where that cannot
// take it, a private folder under the user's runtime or cache folder.
std::vector<std::string> ReportBases() {
    std::vector<std::string> bases;
    const std::string temporary = Setting("TMPDIR");
    bases.push_back(temporary.empty() ? "/tmp" : temporary);
    if (const std::string runtime = Setting("XDG_RUNTIME_DIR"); !runtime.empty())
        bases.push_back(runtime + "/vornhalder");
    std::string cache = Setting("XDG_CACHE_HOME");
    if (cache.empty() && !Setting("HOME").empty()) {
        cache = Setting("HOME") + "/.cache";
        ::mkdir(cache.c_str(), 0700);
    }
    if (!cache.empty()) bases.push_back(cache + "/vornhalder");
    return bases;
}

// A private directory for the child's report, removed with everything in it.
class ReportDirectory {
public:
    ReportDirectory() {
        const auto bases = ReportBases();
        for (std::size_t i = 0; i < bases.size() && path.empty(); ++i) {
            if (i > 0 && !PrivateFolder(bases[i])) continue;
            std::string pattern = bases[i] + "/vornhalder-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
        }
    }
    ~ReportDirectory() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ReportDirectory(const ReportDirectory&) = delete;
    ReportDirectory& operator=(const ReportDirectory&) = delete;

    // Empty when no directory could be made: the child then prints its screen as before.
    std::string File() const { return path.empty() ? std::string() : path + "/last-screen"; }

private:
    std::string path;
};

// The child's wait status, -1 when it cannot be had. With a watch, the wait
// looks at the parent's signals: an ending one is passed on, and a child that
// has not ended within the grace time is killed.
int WaitForChild(pid_t pid, const ChildWatch& watch) {
    int status = 0;
    if (!watch.ending) {
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return -1;
        }
        return status;
    }
    // Told while the child can still be signalled: it is reaped only after the watch has let it go.
    if (watch.running) watch.running(pid);
    // Readable when the child ends, where the kernel offers it; otherwise the waits are short.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    std::optional<std::chrono::steady_clock::time_point> killAt;
    for (;;) {
        siginfo_t info{};
        const int looked = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (looked == 0 && info.si_pid == pid) break;
        if (looked < 0 && errno != EINTR) break;
        const auto now = std::chrono::steady_clock::now();
        if (!killAt) {
            if (const auto request = watch.ending(); request.signal != 0) {
                if (request.forward) ::kill(pid, request.signal);
                killAt = now + std::chrono::milliseconds(ChildGraceMs);
            }
        }
        if (killAt && now >= *killAt) {
            ::kill(pid, SIGKILL);
            break;
        }
        if (!killAt) {
            watch.wait(ended, ended >= 0 ? 500 : 50);
        } else {
            // The signal is noted by now and would cut every wait short.
            pollfd entry{ended, POLLIN, 0};
            ::poll(&entry, 1, 50);
        }
    }
    if (watch.running) watch.running(0);
    if (ended >= 0) ::close(ended);
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

int Spawn(const std::string& program, const std::vector<std::string>& arguments,
          const std::map<std::string, std::optional<std::string>>& environment, const ChildWatch& watch) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        if (!environment.contains(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : environment) {
        if (value) env.push_back(name + "=" + *value);
    }
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : argvStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid;
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    if (!watch.heldUntilReady.empty()) {
        sigset_t held;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &held);
        for (int signal : watch.heldUntilReady) sigaddset(&held, signal);
        ::posix_spawnattr_setsigmask(&attributes, &held);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    const int spawned = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return -1;
    const int status = WaitForChild(pid, watch);
    if (status < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

ChildEnd SpawnedChildPrograms::Run(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::map<std::string, std::optional<std::string>>& environment) {
    ReportDirectory directory;
    auto childEnvironment = environment;
    if (!directory.File().empty()) childEnvironment[LastScreenSetting] = directory.File();
    ChildEnd end;
    end.exitCode = Spawn(program, arguments, childEnvironment, watch);
    if (!directory.File().empty()) {
        std::ifstream in(directory.File(), std::ios::binary);
        std::stringstream report;
        report << in.rdbuf();
        LastScreenReportData data = ReadLastScreenReport(report.str());
        end.lastScreen = std::move(data.rows);
        end.replacedFiles = std::move(data.files.replaced);
        end.keptFiles = std::move(data.files.kept);
        end.refusedFiles = std::move(data.files.refused);
    }
    return end;
}

std::string OwnProgramDirectory() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string text(path, static_cast<std::size_t>(n));
    auto slash = text.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
}

}  // namespace vorn::platform
