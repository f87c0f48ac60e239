// Children started with posix_spawn, each leaving its last screen in a private file.
#include "platform/ChildPrograms.h"

#include "platform/LastScreen.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorn::platform {

namespace {

// A private directory for the child's report, removed with everything in it.
class ReportDirectory {
public:
    ReportDirectory() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vornhalder-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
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

int Spawn(const std::string& program, const std::vector<std::string>& arguments,
          const std::map<std::string, std::optional<std::string>>& environment) {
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
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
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
    end.exitCode = Spawn(program, arguments, childEnvironment);
    if (!directory.File().empty()) {
        std::ifstream in(directory.File(), std::ios::binary);
        std::stringstream report;
        report << in.rdbuf();
        LastScreenReportData data = ReadLastScreenReport(report.str());
        end.lastScreen = std::move(data.rows);
        end.replacedFiles = std::move(data.replacedFiles);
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
