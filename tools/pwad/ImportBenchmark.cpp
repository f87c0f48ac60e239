// vorn_import_benchmark VORNPWI [PAIRS [OTHER]]: how the importer's time
// compares with what its disk writes alone cost, and the terminal with the
// scripted run; given another build's vornpwi as OTHER, also how the two
// compare with each other.
//
// Each figure is a ratio of two whole processes run in turn, A B A B ..., over
// PAIRS pairs (5 by default) after one warm-up pair, printed as min/median/max:
//   - VORNPWI importing the benchmark PWAD (method 3, every convertible thing),
//     scripted, against the write floor: the I/O no import can avoid, done
//     through 1 MiB buffers (copy the PWAD to the work copy, rewrite its
//     SIDEDEFS, THINGS and SECTORS lumps in place, write a log of the size the
//     import writes, copy the work copy to a temporary file, fsync, rename it
//     over the PWAD, fsync the directory, delete the work copy); on the
//     27-map PWAD, on one four times larger, and on two of 1.08 million
//     sidedefs whose slots name textures drawn at random, DOOM's and DOOM
//     II's, on 27 maps each heavy on one pass (1.08 million things, nearly
//     all convertible; 1.08 million sectors, half with MFLR floors; 1.08
//     million sidedefs with nothing to replace) and on 36 small maps of
//     some 330 KB in all (sync before each run); and against the linked
//     floor, which sends the work copy to the disk as soon as it is made and
//     puts it in the PWAD's place through a hard link instead of copying it,
//     as the import does where it can;
//   - VORNPWI on a pseudo-terminal of 80 x 25 against the same run scripted;
//   - OTHER against the write floor, and VORNPWI scripted against OTHER
//     scripted, on each PWAD;
//   - and the largest peak resident memory of each kind of run.
#include "frame/CommandLine.h"
#include "tools/pwad/BenchmarkWad.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* Keys = "bench.wad<Enter>3<Enter>3<Enter>1<Enter>x";
constexpr const char* TypedKeys = "bench.wad\r3\r3\r1\rx";
constexpr std::size_t BufferBytes = 1024 * 1024;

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

// Whether two files differ, read a block at a time: a measured child forked
// later starts out as a copy of this process, which so holds no whole PWAD.
bool Differ(const fs::path& a, const fs::path& b) {
    std::ifstream in1(a, std::ios::binary);
    std::ifstream in2(b, std::ios::binary);
    std::vector<char> block1(BufferBytes);
    std::vector<char> block2(BufferBytes);
    while (in1 && in2) {
        in1.read(block1.data(), static_cast<std::streamsize>(block1.size()));
        in2.read(block2.data(), static_cast<std::streamsize>(block2.size()));
        if (in1.gcount() != in2.gcount() || !std::equal(block1.begin(), block1.begin() + in1.gcount(), block2.begin()))
            return true;
    }
    return false;
}

Measure Wait(pid_t child, Clock::time_point start) {
    Measure measure;
    struct rusage usage {};
    while (::wait4(child, &measure.status, 0, &usage) < 0 && errno == EINTR) {}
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
        ::unsetenv("VORN_SNAPSHOT");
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

// The write floor's system calls, each checked.
int Check(int result, const char* what) {
    if (result < 0) {
        std::perror(what);
        std::_Exit(1);
    }
    return result;
}

void CopyWhole(const fs::path& from, const fs::path& to, bool sync) {
    const int in = Check(::open(from.c_str(), O_RDONLY), "open");
    const int out = Check(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), "create");
    std::vector<char> buffer(BufferBytes);
    for (ssize_t n; (n = Check(static_cast<int>(::read(in, buffer.data(), buffer.size())), "read")) > 0;) {
        Check(static_cast<int>(::write(out, buffer.data(), static_cast<std::size_t>(n))), "write");
    }
    if (sync) Check(::fsync(out), "fsync");
    ::close(in);
    Check(::close(out), "close");
}

std::uint32_t Little(const char* bytes) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

// `linked`: the work copy is sent to the disk as soon as it is made and, once
// finished, goes in place itself through a hard link under the temporary's
// name, as the import does where both share a file system, instead of being
// copied there.
int WriteFloor(const fs::path& directory, std::uint64_t logBytes, bool linked) {
    const fs::path pwad = directory / "bench.wad";
    const fs::path work = directory / "vornwork.wad";
    CopyWhole(pwad, work, false);

    const int fd = Check(::open(work.c_str(), O_RDWR), "open work");
    if (linked) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    char header[12];
    Check(static_cast<int>(::pread(fd, header, sizeof header, 0)), "read header");
    const std::uint32_t lumps = Little(header + 4);
    std::vector<char> entries(std::size_t{lumps} * 16);
    Check(static_cast<int>(::pread(fd, entries.data(), entries.size(), Little(header + 8))), "read directory");
    std::vector<char> buffer(BufferBytes);
    for (std::uint32_t k = 0; k < lumps; ++k) {
        const char* entry = entries.data() + std::size_t{k} * 16;
        const std::string name(entry + 8, strnlen(entry + 8, 8));
        if (name != "SIDEDEFS" && name != "THINGS" && name != "SECTORS") continue;
        std::uint64_t offset = Little(entry);
        for (std::uint64_t left = Little(entry + 4); left > 0;) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            Check(static_cast<int>(::pread(fd, buffer.data(), n, static_cast<off_t>(offset))), "read lump");
            Check(static_cast<int>(::pwrite(fd, buffer.data(), n, static_cast<off_t>(offset))), "write lump");
            offset += n;
            left -= n;
        }
    }
    Check(::close(fd), "close work");

    const int log = Check(::open((directory / "vornimpt.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), "log");
    std::fill(buffer.begin(), buffer.end(), 'L');
    for (std::uint64_t left = logBytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        Check(static_cast<int>(::write(log, buffer.data(), n)), "write log");
        left -= n;
    }
    Check(::close(log), "close log");

    const fs::path temporary = directory / "bench.tmp";
    if (linked) {
        const int finished = Check(::open(work.c_str(), O_RDWR), "open work");
        Check(::link(work.c_str(), temporary.c_str()), "link");
        Check(::fsync(finished), "fsync");
        ::close(finished);
    } else {
        CopyWhole(work, temporary, true);
    }
    Check(::rename(temporary.c_str(), pwad.c_str()), "rename");
    const int dir = Check(::open(directory.c_str(), O_RDONLY | O_DIRECTORY), "open directory");
    Check(::fsync(dir), "fsync directory");
    ::close(dir);
    Check(::unlink(work.c_str()), "unlink");
    return 0;
}

// Runs `a` and `b` in turn, a fresh PWAD before each, and prints the ratios
// a / b pair by pair as min/median/max, with each side's largest peak memory.
void Compare(const char* what, int pairs, const std::function<void()>& fresh, const std::function<Measure()>& a,
             const std::function<Measure()>& b) {
    std::vector<double> ratios;
    long peakA = 0;
    long peakB = 0;
    int failures = 0;
    for (int pair = -1; pair < pairs; ++pair) {  // pair -1 warms up
        fresh();
        const Measure ma = a();
        fresh();
        const Measure mb = b();
        if (!WIFEXITED(ma.status) || WEXITSTATUS(ma.status) != 0 || !WIFEXITED(mb.status) ||
            WEXITSTATUS(mb.status) != 0) {
            ++failures;
        }
        if (pair < 0) continue;
        ratios.push_back(ma.seconds / mb.seconds);
        peakA = std::max(peakA, ma.peakKilobytes);
        peakB = std::max(peakB, mb.peakKilobytes);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median =
        ratios.size() % 2 ? ratios[ratios.size() / 2] : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    std::printf("%-46s ratio min %5.2f  median %5.2f  max %5.2f   peak %5.1f MB / %5.1f MB%s\n", what, ratios.front(),
                median, ratios.back(), peakA / 1024.0, peakB / 1024.0, failures ? "   (a run failed)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--write") {
        if (std::string(argv[3]) == "random") {
            const std::vector<std::string> names = vorn::tools::ReadTextureNames(argv[4]);
            if (names.empty()) return 1;
            WriteFile(argv[2], vorn::tools::RandomTextureWad(names));
            return 0;
        }
        const std::string kind = argv[3];
        if (kind == "things" || kind == "floors" || kind == "unchanged" || kind == "maps36") {
            WriteFile(argv[2], kind == "things"      ? vorn::tools::ThingsHeavyWad()
                               : kind == "floors"    ? vorn::tools::FloorsHeavyWad()
                               : kind == "unchanged" ? vorn::tools::NothingToReplaceWad()
                                                     : vorn::tools::ManySmallMapsWad());
            return 0;
        }
        const int scale = std::atoi(argv[3]);
        vorn::tools::BenchmarkCounts counts;
        counts.sidedefsPerMap *= scale;
        counts.thingsPerMap *= scale;
        counts.sectorsPerMap *= scale;
        WriteFile(argv[2], vorn::tools::BenchmarkWad(counts));
        return 0;
    }
    if (argc == 4 && (std::string(argv[1]) == "--floor" || std::string(argv[1]) == "--linked-floor")) {
        return WriteFloor(argv[2], std::strtoull(argv[3], nullptr, 10), std::string(argv[1]) == "--linked-floor");
    }
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: vorn_import_benchmark VORNPWI [PAIRS [OTHER]]\n");
        return 0;
    }
    if (argc < 2 || argc > 4 || ::access(argv[1], X_OK) != 0 || (argc == 4 && ::access(argv[3], X_OK) != 0)) {
        std::fprintf(stderr,
                     "usage: vorn_import_benchmark VORNPWI [PAIRS [OTHER]]\n"
                     "(VORNPWI and OTHER: programs to run)\n");
        return 2;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string program = fs::absolute(argv[1]).string();
    const int pairs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string other = argc == 4 ? fs::absolute(argv[3]).string() : "";

    const char* top = std::getenv("TMPDIR");
    std::string pattern = std::string(top && *top ? top : "/tmp") + "/vorn-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path directory = pattern;
    fs::current_path(directory);
    WriteFile(directory / "vornpwi.dat", ReadFile(fs::path(VORN_SOURCE_DIR) / "data/vornpwi.dat"));
    WriteFile(directory / "keys", Keys);
    const fs::path target = directory / "bench.wad";
    const std::vector<std::string> environment = {"VORN_KEY_SCRIPT=" + (directory / "keys").string(),
                                                  "VORN_SNAPSHOT=" + (directory / "snapshot").string(),
                                                  "VORN_SCRIPT_CLOCK=real"};
    const std::string keyword(vorn::frame::LaunchKeyword());
    auto scripted = [&] { return Run({program, keyword}, environment); };

    const std::string doomTextures = (fs::path(VORN_SOURCE_DIR) / "tests/importer/fixtures/doom-textures.txt").string();
    const std::string doom2Textures = (fs::path(VORN_SOURCE_DIR) / "data/doom2-textures.txt").string();
    const struct {
        std::string name;      // as the figures print it
        std::string scale;     // for --write: a multiple of the benchmark PWAD, "random", or a kind heavy on one pass
        std::string textures;  // for "random": the names drawn from
    } pwads[] = {{"x1", "1", ""},
                 {"x4", "4", ""},
                 {"random", "random", doomTextures},
                 {"random-doom2", "random", doom2Textures},
                 {"things", "things", ""},
                 {"floors", "floors", ""},
                 {"unchanged", "unchanged", ""},
                 {"maps36", "maps36", ""}};
    for (const auto& pwad : pwads) {
        const fs::path original = directory / ("bench-" + pwad.name + ".orig");
        // Written by a process of its own, so that no measured child starts
        // out as a copy of a process that held the whole file.
        Run({self, "--write", original.string(), pwad.scale, pwad.textures}, {});
        // The PWAD anew and the disk quiet: no run pays for the one before's writes.
        auto fresh = [&] {
            fs::copy_file(original, target, fs::copy_options::overwrite_existing);
            ::sync();
        };
        fresh();
        scripted();
        const std::uint64_t logBytes = fs::file_size(directory / "vornimpt.log");
        const bool converted = Differ(target, original);
        std::printf("PWAD %s: %ju bytes, log %ju bytes, converted: %s\n", pwad.name.c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(original)), static_cast<std::uintmax_t>(logBytes),
                    converted ? "yes" : "NO");
        const std::string label = "import " + pwad.name + " scripted / write floor";
        Compare(label.c_str(), pairs, fresh, scripted, [&] {
            return Run({self, "--floor", directory.string(), std::to_string(logBytes)}, {});
        });
        const std::string linkedLabel = "import " + pwad.name + " scripted / linked floor";
        Compare(linkedLabel.c_str(), pairs, fresh, scripted, [&] {
            return Run({self, "--linked-floor", directory.string(), std::to_string(logBytes)}, {});
        });
        if (pwad.name == "x1") {
            Compare(
                "import x1 on a terminal / scripted", pairs, fresh, [&] { return RunOnPty(program); }, scripted);
        }
        if (!other.empty()) {
            auto otherScripted = [&] { return Run({other, keyword}, environment); };
            const std::string otherFloor = "OTHER " + pwad.name + " scripted / write floor";
            Compare(otherFloor.c_str(), pairs, fresh, otherScripted, [&] {
                return Run({self, "--floor", directory.string(), std::to_string(logBytes)}, {});
            });
            const std::string versus = "import " + pwad.name + " scripted / OTHER scripted";
            Compare(versus.c_str(), pairs, fresh, scripted, otherScripted);
        }
        fs::remove(original);
    }
    fs::current_path("/");
    fs::remove_all(directory);
    return 0;
}
