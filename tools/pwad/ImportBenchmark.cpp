// vorn_import_benchmark [VORNPWI]: imports the benchmark PWAD (method 3,
// every convertible thing) in a scripted run whose pauses a waiting key cuts
// short, and prints its time as a ratio to copying the same file with cp, and
// its peak memory. Given the vornpwi program, it also runs that program
// scripted and on a pseudo-terminal and prints the ratio of the two.
#include "BenchmarkWad.h"
#include "frame/CommandLine.h"
#include "importer/Importer.h"
#include "platform/ProgramEnd.h"
#include "platform/scripted/ScriptedMachine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* Keys = "bench.wad<Enter>3<Enter>3<Enter>1<Enter>x";
constexpr const char* TypedKeys = "bench.wad\r3\r3\r1\rx";

struct Measure {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = 0;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Measure Wait(pid_t child, Clock::time_point start) {
    Measure measure;
    struct rusage usage {};
    while (::wait4(child, &measure.status, 0, &usage) < 0 && errno == EINTR) {
    }
    measure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    measure.peakKilobytes = usage.ru_maxrss;
    return measure;
}

Measure Run(const std::vector<std::string>& command, const std::vector<std::string>& environment) {
    const auto start = Clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        for (const auto& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    return Wait(child, start);
}

// The program on a pseudo-terminal of 80 x 25, its keys typed at once, its
// output read and dropped until it ends.
Measure RunOnPty(const std::string& program) {
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const auto start = Clock::now();
    pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        ::unsetenv("VORN_KEY_SCRIPT");
        ::setenv("TERM", "xterm-256color", 1);
        const std::string keyword(vorn::frame::LaunchKeyword());
        ::execl(program.c_str(), program.c_str(), keyword.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    if (::write(master, TypedKeys, std::strlen(TypedKeys)) < 0) std::perror("write");
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    Measure measure = Wait(child, start);
    ::close(master);
    return measure;
}

int ImportInProcess() {
    vorn::platform::ScriptedMachine machine(Keys, vorn::platform::ScriptClock::Real);
    vorn::platform::FileSystem files;
    vorn::platform::Settings settings;
    vorn::platform::Pc pc = machine.MakePc({std::string(vorn::frame::LaunchKeyword())}, files, settings);
    return vorn::platform::RunTool(pc, vorn::importer::RunImporter);
}

void Report(const char* what, const Measure& m) {
    std::printf("%-44s %8.3f s  peak %7.1f MB  exit %d\n", what, m.seconds, m.peakKilobytes / 1024.0,
                WIFEXITED(m.status) ? WEXITSTATUS(m.status) : -1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--import") {
        fs::current_path(argv[2]);
        return ImportInProcess();
    }
    if (argc == 3 && std::string(argv[1]) == "--write") {
        WriteFile(argv[2], vorn::tools::BenchmarkWad());
        return 0;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string program = argc > 1 ? fs::absolute(argv[1]).string() : "";

    char pattern[] = "/tmp/vorn-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path directory = pattern;
    const fs::path original = directory / "bench.orig";
    const fs::path target = directory / "bench.wad";
    // Written by a process of its own, so that no measured child starts out
    // as a copy of a process that held the whole file.
    Run({self, "--write", original.string()}, {});
    const vorn::tools::BenchmarkCounts counts;
    std::printf("benchmark PWAD: %ju bytes, %zu maps, %zu sidedefs, %zu things\n",
                static_cast<std::uintmax_t>(fs::file_size(original)), counts.maps, counts.maps * counts.sidedefsPerMap,
                counts.maps * counts.thingsPerMap);
    WriteFile(directory / "vornpwi.dat", ReadFile(fs::path(VORN_SOURCE_DIR) / "data/vornpwi.dat"));
    WriteFile(directory / "keys", Keys);
    auto fresh = [&] { fs::copy_file(original, target, fs::copy_options::overwrite_existing); };
    auto converted = [&] { return ReadFile(target) != ReadFile(original) ? "yes" : "no"; };
    // The best of three runs of each.
    auto best = [](auto&& once) {
        Measure result = once();
        for (int i = 0; i < 2; ++i) {
            Measure next = once();
            if (next.seconds < result.seconds) result = next;
        }
        return result;
    };

    Measure copy = best([&] {
        fresh();
        return Run({"/bin/cp", target.string(), (directory / "copy.wad").string()}, {});
    });
    Report("cp of the PWAD", copy);
    Measure scripted = best([&] {
        fresh();
        return Run({self, "--import", directory.string()}, {});
    });
    Report("import, scripted, in process", scripted);
    std::printf("ratio import / cp: %.1f  (converted: %s, log %ju bytes)\n", scripted.seconds / copy.seconds,
                converted(), static_cast<std::uintmax_t>(fs::file_size(directory / "vornimpt.log")));

    if (!program.empty()) {
        const std::vector<std::string> environment = {"VORN_KEY_SCRIPT=" + (directory / "keys").string(),
                                                      "VORN_SNAPSHOT=" + (directory / "snapshot").string(),
                                                      "VORN_SCRIPT_CLOCK=real"};
        fs::current_path(directory);
        Measure binary = best([&] {
            fresh();
            return Run({program, std::string(vorn::frame::LaunchKeyword())}, environment);
        });
        Report("vornpwi, scripted", binary);
        Measure terminal = best([&] {
            fresh();
            return RunOnPty(program);
        });
        Report("vornpwi, on a pseudo-terminal", terminal);
        std::printf("ratio terminal / scripted: %.2f  (converted: %s)\n", terminal.seconds / binary.seconds, converted());
    }
    fs::remove_all(directory);
    return 0;
}
