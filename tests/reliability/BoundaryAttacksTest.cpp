// Attacks at the programs' boundary, as another user or an unlucky moment
// would make them, with real objects: a second user, FIFOs, a read-only disk,
// a link renamed over the PWAD mid-import, signals to the menu while a tool
// runs. Each ends within seconds with a truthful result, and every file of the
// user's that was there before is whole afterwards.
#include "checker/Checker.h"
#include "frame/CommandLine.h"
#include "frontend/FrontEnd.h"
#include "frontend/merge/TextureMerge.h"
#include "importer/Importer.h"
#include "support/SmallDisk.h"
#include "support/ToolHarness.h"
#include "tools/pwad/BenchmarkWad.h"
#include "tools/pwad/PwadBuilder.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace {

using namespace vorn;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using vorn::testing::ReadWholeFile;
using vorn::testing::ScratchDirectory;
using vorn::testing::SmallDisk;
using vorn::testing::SourcePath;
using vorn::testing::ToolRun;
using vorn::testing::WriteWholeFile;

// The user's own files, two named as the suite's temporaries once were.
const std::map<std::string, std::string> UsersDotFiles = {
    {".vornhalder", "the user's settings"},
    {".vornconfig", "more of the user's"},
    {".vornnotes1", "notes"},
};

bool UsersDotFilesNamed(const std::string& name) { return UsersDotFiles.contains(name); }

// A run that takes longer than this is taken for a hang and killed.
constexpr auto Patience = 20s;

// What an attack came to.
struct Outcome {
    bool ended = false;  // within Patience
    int exitCode = -1;
    std::string said;     // stderr, the snapshot or the screen: where the run tells its result
    std::string skipped;  // why the attack could not be made here
    std::string faults;   // what went wrong beyond the result itself
};

struct ProgramRun {
    std::string program;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // an empty value unsets
    int input = -1;                                  // standard input; /dev/null when -1
    int output = -1;                                 // standard output; a file "stdout" when -1
    // Done again and again while the program runs.
    std::function<void(pid_t)> meanwhile;
};

// Leaves input, output and meanwhile at their defaults; callers that need them set them on the
// returned value.
ProgramRun Command(std::string program, std::vector<std::string> arguments,
                   std::map<std::string, std::string> environment = {}) {
    ProgramRun run;
    run.program = std::move(program);
    run.arguments = std::move(arguments);
    run.environment = std::move(environment);
    return run;
}

// A non-empty `skipped` is what makes the test print the reason and move on, so `why` must not be
// empty.
Outcome Skipped(std::string why) {
    Outcome outcome;
    outcome.skipped = std::move(why);
    return outcome;
}

Outcome Run(const ProgramRun& run) {
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& [name, value] : run.environment) {
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
        const int in = run.input >= 0 ? run.input : ::open("/dev/null", O_RDONLY);
        const int out = run.output >= 0 ? run.output : ::open("stdout", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
        for (const auto& argument : run.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(run.program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    Outcome outcome;
    const auto giveUp = std::chrono::steady_clock::now() + Patience;
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            outcome.ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        if (run.meanwhile) run.meanwhile(pid);
        pollfd entry{errors[0], POLLIN, 0};
        if (::poll(&entry, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
            if (n > 0) outcome.said.append(buffer, static_cast<std::size_t>(n));
        }
    }
    char buffer[4096];
    ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        outcome.said.append(buffer, static_cast<std::size_t>(n));
    ::close(errors[0]);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// Rows count from 1, and each gets its own line, so a searched text must fit within one row to be
// found.
std::string ScreenText(const ToolRun& run) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += run.Row(row) + "\n";
    return text;
}

// Turns a run made inside this process into the same Outcome that Run() gives for a separate
// program, so the table can judge both alike. Such a run has no time limit: `ended` is simply
// true, because control came back.
Outcome Finished(const ToolRun& run, const vorn::testing::RunResult& result) {
    Outcome outcome;
    outcome.ended = true;
    // A script that ran out of keys counts as 3, whatever the tool's own code was. The read-only
    // menu case relies on this, since its keys stop while the menu is still open.
    outcome.exitCode = result.scriptRanOut ? 3 : result.exitCode;
    // The file dialogue's trap shows itself by its beep; the screen is cleared by the end.
    outcome.said = ScreenText(run) + "beeps: " + std::to_string(run.machine.beeps) + "\n";
    return outcome;
}

// The argument the importer and the checker are given in the runs below, whether they run in this
// process or as programs of their own.
const std::string Keyword(frame::LaunchKeyword());
constexpr const char* ImportKeys = "USER.WAD<Enter>3<Enter>1<Enter><Enter>";

void PlaceImport(const fs::path& directory) {
    // The importer's table is copied in beside the PWAD. The key scripts and fault hooks use bare
    // file names, so `directory` has to be the working directory when the tool runs.
    WriteWholeFile(directory / "vornpwi.dat", ReadWholeFile(SourcePath("data/vornpwi.dat")));
    WriteWholeFile(directory / "USER.WAD", vorn::testing::Sample().Build());
}

// A link to `victim`, renamed over the PWAD's name at the first write to
// `watched`: the moment the work copy grows, or the conversion's first log line.
Outcome ImportWithLinkSwappedIn(const fs::path& directory, const char* watched) {
    PlaceImport(directory);
    // The test compares this file with the same text after the run, so the two strings must stay
    // equal.
    WriteWholeFile(directory / "victim", "a file of root's, 0640");
    fs::permissions(directory / "victim", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The importer runs inside this process so that the hook can act at an exact file operation;
    // timing the swap from outside would be a matter of luck.
    ToolRun run(ImportKeys);
    bool swapped = false;
    run.files.SetFaultHook([&](platform::FileOperation operation, const std::string& path) {
        // Only the first write to `watched` counts. Without the flag the link would be put back at
        // later writes too, hiding whether the importer had replaced it.
        if (swapped || operation != platform::FileOperation::Write || path != watched) return;
        swapped = true;
        // The link is made under a spare name because create_symlink fails when its target name
        // exists. The rename then replaces USER.WAD in one step, with no moment at which the name
        // is missing.
        fs::create_symlink(directory / "victim", directory / "swap");
        fs::rename(directory / "swap", directory / "USER.WAD");
    });
    Outcome outcome = Finished(run, run.Run(importer::RunImporter, {Keyword}));
    // If the hook never matched, for instance because the log got another name, the run was an
    // ordinary import and its result proves nothing about links.
    if (!swapped) outcome.faults += "the link was never swapped in; ";
    // is_symlink looks at the name itself and does not follow it. A regular file here would mean
    // that the importer had put its result in the link's place.
    if (!fs::is_symlink(directory / "USER.WAD")) outcome.faults += "the link itself was replaced; ";
    return outcome;
}

// The checker with a link to `victim` renamed over vornparm.dat between its
// read of the file and its rewrite: while it looks at CONFIG.SYS.
Outcome CheckerWithLinkSwappedIn(const fs::path& directory) {
    WriteWholeFile(directory / "keys", "<Esc>");
    Outcome menu = Run(Command(
        VORNHALDER_PROGRAM, {},
        {{"VORN_KEY_SCRIPT", "keys"}, {"VORN_SNAPSHOT", "snapshot"}, {"VORN_DATA_DIR", SourcePath("data").string()}}));
    WriteWholeFile(directory / "victim", "a file of root's, 0640");
    WriteWholeFile(directory / "config.sys", "FILES=30\r\n");
    ToolRun run("<Enter><Enter>");
    run.settings.Set("VORN_DRIVE_ROOT", directory.string());
    bool swapped = false;
    run.files.SetFaultHook([&](platform::FileOperation operation, const std::string& path) {
        if (swapped || operation != platform::FileOperation::Open || path.find("config.sys") == std::string::npos)
            return;
        swapped = true;
        fs::create_symlink(directory / "victim", directory / "swap");
        fs::rename(directory / "swap", directory / "vornparm.dat");
    });
    Outcome outcome = Finished(run, run.Run(checker::RunChecker, {Keyword}));
    if (menu.exitCode != 0) outcome.faults += "the menu made no parameter file; ";
    if (!swapped) outcome.faults += "the link was never swapped in; ";
    if (!fs::is_symlink(directory / "vornparm.dat")) outcome.faults += "the link itself was replaced; ";
    return outcome;
}

// A throwaway second user, where this test may make one.
class SecondUser {
public:
    SecondUser() {
        if (::geteuid() != 0) {
            whyNot = "a second user needs root to be made";
            return;
        }
        name = "vorn" + std::to_string(::getpid() % 100000);
        Outcome added = Run(Command("/usr/sbin/useradd", {"-M", "-N", "-r", "-s", "/usr/sbin/nologin", name}));
        if (added.exitCode != 0) whyNot = "useradd failed: " + added.said;
    }
    ~SecondUser() {
        if (whyNot.empty()) Run(Command("/usr/sbin/userdel", {name}));
    }
    const std::string& WhyNot() const { return whyNot; }
    // Hands `path` to this user.
    bool Owns(const fs::path& path) const {
        const passwd* entry = ::getpwnam(name.c_str());
        return entry != nullptr && ::chown(path.c_str(), entry->pw_uid, static_cast<gid_t>(-1)) == 0;
    }
    // `command` run as this user.
    ProgramRun As(std::vector<std::string> command) const {
        std::vector<std::string> arguments{"--reuid=" + name, "--regid=nogroup", "--clear-groups"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return Command("/usr/bin/setpriv", arguments);
    }
    const std::string& Name() const { return name; }
    // `program` as this user can start it: itself, or where the build lies
    // beyond their reach (a checkout in a home of mode 0700), a copy in
    // `directory`, which they can reach. Empty when neither is to be had.
    std::string Reachable(const std::string& program, const fs::path& directory) const {
        if (Run(As({"/usr/bin/test", "-x", program})).exitCode == 0) return program;
        const fs::path copy = directory / ".programs" / fs::path(program).filename();
        std::error_code error;
        fs::create_directories(copy.parent_path(), error);
        fs::permissions(copy.parent_path(), fs::perms(0755), error);
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing, error);
        fs::permissions(copy, fs::perms(0755), error);
        if (error || Run(As({"/usr/bin/test", "-x", copy.string()})).exitCode != 0) return {};
        return copy.string();
    }

private:
    std::string name;
    std::string whyNot;
};

// `path` held with flock(1) by `user` while the object lives.
class HeldBy {
public:
    HeldBy(const SecondUser& user, const fs::path& path) {
        int holding[2];
        int release[2];
        if (::pipe(holding) != 0 || ::pipe(release) != 0) return;
        holder = ::fork();
        if (holder == 0) {
            ::close(holding[0]);
            ::close(release[1]);
            ProgramRun hold = user.As({"/usr/bin/flock", "-n", path.string(), "-c", "echo held; exec cat"});
            hold.input = release[0];
            hold.output = holding[1];
            ::_exit(Run(hold).exitCode);
        }
        ::close(holding[1]);
        ::close(release[0]);
        releaseFd = release[1];
        pollfd entry{holding[0], POLLIN, 0};
        char byte = 0;
        held = ::poll(&entry, 1, 10000) == 1 && ::read(holding[0], &byte, 1) == 1;
        ::close(holding[0]);
    }
    ~HeldBy() {
        if (releaseFd >= 0) ::close(releaseFd);
        if (holder > 0) ::waitpid(holder, nullptr, 0);
    }
    bool Held() const { return held; }

private:
    pid_t holder = -1;
    int releaseFd = -1;
    bool held = false;
};

// The lock file the run holds: the one of this build's names in `directory`.
std::optional<fs::path> RunsLockFile(const fs::path& directory) {
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".vornlock-")) return entry.path();
    }
    return std::nullopt;
}

// Another user holds a lock on the folder itself, as on an old lock; meanwhile
// they try the run's own lock file too.
Outcome ImportWhileAnotherUserHoldsTheFolder(const fs::path& directory) {
    SecondUser user;
    if (!user.WhyNot().empty()) return Skipped(user.WhyNot());
    fs::permissions(directory, fs::perms(0755));
    PlaceImport(directory);
    const HeldBy folder(user, directory);
    std::optional<int> tookOurs;
    ToolRun run(ImportKeys);
    run.files.SetFaultHook([&](platform::FileOperation operation, const std::string& path) {
        if (tookOurs || operation != platform::FileOperation::Write || path != "vornimpt.log") return;
        const auto ours = RunsLockFile(directory);
        tookOurs = ours ? Run(user.As({"/usr/bin/flock", "-n", ours->string(), "true"})).exitCode : 0;
    });
    Outcome outcome = Finished(run, run.Run(importer::RunImporter, {Keyword}));
    if (!folder.Held()) outcome.faults += "the other user never held the folder; ";
    if (!tookOurs || *tookOurs == 0) outcome.faults += "the other user could take the run's own lock; ";
    return outcome;
}

// A folder of mode 1777 where root has left lock files a run of the second
// user cannot remove: `squat` makes them. The second user's import there.
Outcome ImportInAStickyFolderAfter(const fs::path& directory, const std::function<void(const fs::path&)>& squat) {
    SecondUser user;
    if (!user.WhyNot().empty()) return Skipped(user.WhyNot());
    fs::permissions(directory, fs::perms(01777));
    const std::string program = user.Reachable(VORNPWI_PROGRAM, directory);
    if (program.empty()) return Skipped("the second user can reach no copy of vornpwi");
    PlaceImport(directory);
    WriteWholeFile(directory / "keys", ImportKeys);
    if (!user.Owns(directory / "USER.WAD")) return Skipped("cannot hand the PWAD to the second user");
    squat(directory);
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".vornlock")) before[name] = fs::is_regular_file(entry) ? ReadWholeFile(entry.path()) : "";
    }
    ProgramRun import = user.As({program, Keyword});
    import.environment = {{"VORN_KEY_SCRIPT", "keys"},
                          {"VORN_SNAPSHOT", "snapshot"},
                          { "ASAN_OPTIONS",
                            "detect_leaks=0" }};
    Outcome outcome = Run(import);
    outcome.said += ReadWholeFile(directory / "snapshot");
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".vornlock")) after[name] = fs::is_regular_file(entry) ? ReadWholeFile(entry.path()) : "";
    }
    if (after != before) outcome.faults += "the lock files of root's changed, or the run's own stayed; ";
    if (ReadWholeFile(directory / "USER.WAD") == vorn::testing::Sample().Build()) outcome.faults += "not converted; ";
    return outcome;
}

// A file of root's at `name`, of mode `mode`.
void RootsFile(const fs::path& path, fs::perms mode) {
    WriteWholeFile(path, "root's");
    fs::permissions(path, mode);
}

// Another user's run holds its lock in the PWAD's folder: the merge is
// refused, and says which lock file and whose.
Outcome MergeWhileAnotherUsersRunHoldsTheFolder(const fs::path& directory) {
    SecondUser user;
    if (!user.WhyNot().empty()) return Skipped(user.WhyNot());
    fs::permissions(directory, fs::perms(01777));
    const std::string pwad = vorn::testing::PwadBuilder().AddLump("TEXTURE1", std::string(8, '\0')).Build();
    WriteWholeFile(directory / "USER.WAD", pwad);
    WriteWholeFile(directory / "IWAD.WAD", vorn::testing::PwadBuilder("IWAD")
                                               .AddLump("MAP01", "")
                                               .AddLump("TEXTURE1", std::string(8, '\0'))
                                               .AddLump("PNAMES", std::string(4, '\0'))
                                               .AddLump("F_START", "")
                                               .AddLump("F_END", "")
                                               .Build());
    const HeldBy lock(user, directory / ".vornlock-Held01");
    std::ostringstream out, err;
    Outcome outcome;
    outcome.ended = true;
    outcome.exitCode = merge::RunMergeCommand({(directory / "IWAD.WAD").string(), (directory / "USER.WAD").string()},
                                              SourcePath("data").string(), out, err);
    outcome.said = err.str() + "owner: " + user.Name() + "\n";
    if (!lock.Held()) outcome.faults += "the other user never held the lock; ";
    const std::string named = (directory / ".vornlock-Held01").string() + " is held, owner " + user.Name();
    if (outcome.said.find(named) == std::string::npos) outcome.faults += "the lock file and its owner unnamed; ";
    if (ReadWholeFile(directory / "USER.WAD") != pwad) outcome.faults += "PWAD changed; ";
    return outcome;
}

// A user whose process limit leaves no room for the log's writer thread: the
// import writes its log as it fills, to the same bytes as a run with room.
// With `builtOutOfReach`, the program the second user is to run lies in a
// folder they cannot enter, as in a checkout in a home of mode 0700.
Outcome ImportWhereNoThreadMayStart(const fs::path& directory, bool builtOutOfReach = false) {
    SecondUser user;
    if (!user.WhyNot().empty()) return Skipped(user.WhyNot());
    // With the shipped table, a log of three blocks.
    const std::string pwad = vorn::tools::BenchmarkWad({.maps = 3});
    WriteWholeFile(directory / "vornpwi.dat", ReadWholeFile(SourcePath("data/vornpwi.dat")));
    WriteWholeFile(directory / "keys", "USER.WAD<Enter>3<Enter>3<Enter>1<Enter>");
    const std::map<std::string, std::string> environment = {{"VORN_KEY_SCRIPT", "keys"}, {"VORN_SNAPSHOT", "snapshot"}};
    WriteWholeFile(directory / "USER.WAD", pwad);
    const Outcome roomy = Run(Command(VORNPWI_PROGRAM, {Keyword}, environment));
    const std::string converted = ReadWholeFile(directory / "USER.WAD");
    const std::string log = ReadWholeFile(directory / "vornimpt.log");
    WriteWholeFile(directory / "USER.WAD", pwad);
    // What the second run says is its own.
    WriteWholeFile(directory / "snapshot", "");
    for (const char* name : {"", "USER.WAD", "vornimpt.log", "snapshot", "stdout"}) {
        if (!user.Owns(directory / name)) return Skipped("cannot hand the folder to the second user");
    }
    std::string built = VORNPWI_PROGRAM;
    if (builtOutOfReach) {
        fs::create_directory(directory / "home");
        fs::permissions(directory / "home", fs::perms::owner_all);
        fs::copy_file(built, directory / "home/vornpwi");
        built = (directory / "home/vornpwi").string();
    }
    const std::string program = user.Reachable(built, directory);
    if (program.empty()) return Skipped("the second user can reach no copy of vornpwi");
    const bool inReach = program == built;
    ProgramRun limited = user.As({"/usr/bin/prlimit", "--nproc=1", program, Keyword});
    limited.environment = environment;
    // The leak checker's own thread would find no room either.
    limited.environment["ASAN_OPTIONS"] = "detect_leaks=0";
    Outcome outcome = Run(limited);
    outcome.said += ReadWholeFile(directory / "snapshot");
    if (builtOutOfReach && inReach) outcome.faults += "the program in the 0700 folder was in reach after all; ";
    if (roomy.exitCode != 0) outcome.faults += "the run with room failed; ";
    if (log.size() < 2 * 1024 * 1024) outcome.faults += "the log is too short to need the writer; ";
    if (ReadWholeFile(directory / "USER.WAD") != converted) outcome.faults += "another conversion; ";
    if (ReadWholeFile(directory / "vornimpt.log") != log) outcome.faults += "another log; ";
    return outcome;
}

// Runs the help viewer with a FIFO in the folder and one variable pointing at it. Opening a FIFO
// normally waits for a partner at the other end, and there is none, so a viewer that opened it
// plainly would hang and be killed after Patience.
Outcome HelpViewerWith(const fs::path& directory, std::map<std::string, std::string> environment) {
    WriteWholeFile(directory / "vornhald.hlp", ReadWholeFile(SourcePath("data/vornhald.hlp")));
    WriteWholeFile(directory / "keys", "<Esc>");
    if (::mkfifo((directory / "fifo").c_str(), 0600) != 0) return Skipped("no FIFO here");
    // try_emplace leaves an entry that the caller has set. With VORN_SNAPSHOT given as "fifo",
    // that value stays and only the key script gets its ordinary file.
    environment.try_emplace("VORN_KEY_SCRIPT", "keys");
    environment.try_emplace("VORN_SNAPSHOT", "snapshot");
    return Run(Command(VORNHLP_PROGRAM, {"1"}, environment));
}

// The menu started on a help screen that waits (in real time) far longer than
// the test does; `signal` comes once the child's report folder exists, and
// `second` (of a higher number, so that it cannot overtake) right behind it.
Outcome MenuSignalledWhileAToolRuns(const fs::path& directory, int signal, int second = 0) {
    fs::create_directory(directory / "tmp");
    WriteWholeFile(directory / "menu.keys", "<F1>");
    WriteWholeFile(directory / "child.keys", "<ticks 100000><Esc>");
    bool sent = false;
    ProgramRun menu = Command(VORNHALDER_PROGRAM, {},
                              {{"VORN_KEY_SCRIPT", "menu.keys"},
                               {"VORN_CHILD_KEY_SCRIPT", "child.keys"},
                               {"VORN_SNAPSHOT", "menu.snapshot"},
                               {"VORN_SCRIPT_CLOCK", "real"},
                               {"VORN_DATA_DIR", SourcePath("data").string()},
                               {"TMPDIR", (directory / "tmp").string()}});
    menu.meanwhile = [&](pid_t pid) {
        if (!sent && !fs::is_empty(directory / "tmp")) {
            sent = true;
            ::kill(pid, signal);
            if (second != 0) ::kill(pid, second);
        }
    };
    Outcome outcome = Run(menu);
    if (!sent) outcome.faults += "the tool never started; ";
    if (!fs::is_empty(directory / "tmp")) outcome.faults += "the menu's scratch folder stayed; ";
    return outcome;
}

// `signal` to vornpwi once it converts (its log begun, the sample's import
// then pausing): it ends by the signal, its work copy, lock and temporaries gone.
Outcome ImportSignalledMidConversion(const fs::path& directory, int signal) {
    WriteWholeFile(directory / "vornpwi.dat", ReadWholeFile(SourcePath("data/vornpwi.dat")));
    const std::string original = ReadWholeFile(SourcePath("data/samples/e1m1.wad"));
    WriteWholeFile(directory / "e1m1.wad", original);
    WriteWholeFile(directory / "keys", "e1m1.wad<Enter>3<Enter>1<Enter>");
    bool sent = false;
    ProgramRun import =
        Command(VORNPWI_PROGRAM, {Keyword},
                {{"VORN_KEY_SCRIPT", "keys"}, {"VORN_SNAPSHOT", "snapshot"}, {"VORN_SCRIPT_CLOCK", "real"}});
    import.meanwhile = [&](pid_t pid) {
        if (!sent && fs::exists(directory / "vornimpt.log") && fs::exists(directory / "vornwork.wad")) {
            sent = true;
    ::kill(pid, signal);
}
};  // namespace
Outcome outcome = Run(import);
if (!sent) outcome.faults += "the conversion never began; ";
if (fs::exists(directory / "vornwork.wad")) outcome.faults += "the work copy stayed; ";
if (ReadWholeFile(directory / "e1m1.wad") != original) outcome.faults += "the PWAD changed; ";
for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".vorn") && !UsersDotFilesNamed(name)) outcome.faults += name + " stayed; ";
}
return outcome;
}

// An import under a file size limit of `room` bytes beyond the PWAD's size:
// the kernel's SIGXFSZ at the write that passes it ends nothing, the write
// fails, and the run goes on as after any failed write: a work copy cut short
// goes the file dialogue's way, a log cut short to the fatal report. The main
// thread writes the work copy, the log's writer thread the log.
Outcome ImportUnderAFileSizeLimit(const fs::path& directory, long room) {
    const std::string pwad = vorn::tools::BenchmarkWad({.maps = 3});
    WriteWholeFile(directory / "vornpwi.dat", ReadWholeFile(SourcePath("data/vornpwi.dat")));
    WriteWholeFile(directory / "keys", "USER.WAD<Enter>3<Enter>3<Enter>1<Enter><Enter>");
    WriteWholeFile(directory / "USER.WAD", pwad);
    const std::string limit = "--fsize=" + std::to_string(static_cast<long>(pwad.size()) + room);
    Outcome outcome = Run(Command("/usr/bin/prlimit", {limit, VORNPWI_PROGRAM, Keyword},
                                  {{"VORN_KEY_SCRIPT", "keys"}, {"VORN_SNAPSHOT", "snapshot"}}));
    outcome.said += ReadWholeFile(directory / "snapshot");
    if (ReadWholeFile(directory / "USER.WAD") != pwad) outcome.faults += "the PWAD changed; ";
    if (fs::exists(directory / "vornwork.wad")) outcome.faults += "the work copy stayed; ";
    return outcome;
}

// `--help` into a pipe whose reader has gone.
Outcome HelpIntoAClosedPipe(const fs::path&) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return Skipped("no pipe");
    ::close(ends[0]);
    ProgramRun help = Command(VORNHLP_PROGRAM, {"--help"});
    help.output = ends[1];
    Outcome outcome = Run(help);
    ::close(ends[1]);
    return outcome;
}

// A PWAD on a read-only disk, typed by its full path.
Outcome ImportFromAReadOnlyFolder(const fs::path& directory) {
    SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) return Skipped(disk.WhyNot());
    PlaceImport(directory);
    // Only the table stays in the scratch folder. That folder is still writable, so the importer
    // could start a log there, and the check for vornimpt.log below shows whether it did.
    fs::remove(directory / "USER.WAD");
    WriteWholeFile(disk.Path() / "USER.WAD", vorn::testing::Sample().Build());
    // The PWAD has to be written first, as nothing can be placed on the disk after this.
    disk.MakeReadOnly();
    ToolRun run((disk.Path() / "USER.WAD").string() + "<Enter>3<Enter>1<Enter><Enter>");
    Outcome outcome = Finished(run, run.Run(importer::RunImporter, {Keyword}));
    if (fs::exists(directory / "vornimpt.log")) outcome.faults += "the import began before it was refused; ";
    // Build() is called again for the comparison, which relies on it giving the same bytes each
    // time.
    if (ReadWholeFile(disk.Path() / "USER.WAD") != vorn::testing::Sample().Build()) outcome.faults += "PWAD changed; ";
    return outcome;
}

// The menu on a read-only disk with no parameter file, and the port changed.
Outcome MenuOnAReadOnlyDisk(const fs::path&) {
    SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) return Skipped(disk.WhyNot());
    disk.MakeReadOnly();
    vorn::testing::InDirectory here(disk.Path());
    ToolRun run("<Down><Down><Down><Down><Right>");
    const frontend::FrontEndPaths paths{"/nonexistent", SourcePath("data").string()};
    return Finished(run, run.Run([&](platform::Pc& pc) { frontend::RunFrontEnd(pc, paths); }, {}));
}

// Keys from a terminal, the screen into a file.
Outcome ScreenRedirectedToAFile(const fs::path& directory) {
    int master = -1;
    int slave = -1;
    // The pseudo-terminal gives the viewer a standard input that really is a terminal; /dev/null,
    // Run()'s default, would make it refuse for another reason.
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return Skipped("no pseudo-terminal");
    WriteWholeFile(directory / "vornhald.hlp", ReadWholeFile(SourcePath("data/vornhald.hlp")));
    const int file = ::open((directory / "screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ProgramRun help = Command(VORNHLP_PROGRAM, {"1"}, {{"VORN_KEY_SCRIPT", ""}, {"TERM", "xterm-256color"}});
    help.input = slave;
    help.output = file;
    // All three descriptors are closed only after this returns: the terminal has to exist for as
    // long as the viewer runs.
    Outcome outcome = Run(help);
    ::close(file);
    ::close(slave);
    ::close(master);
    // The viewer has to refuse before it draws anything, so even a few control sequences in the
    // file count as a fault.
    if (!ReadWholeFile(directory / "screen").empty()) outcome.faults += "the screen stream went into the file; ";
    return outcome;
}

// The menu with a temporary folder that does not exist runs the help viewer.
Outcome MenuWithAnUnusableTmpdir(const fs::path& directory) {
    fs::create_directory(directory / "run");
    fs::permissions(directory / "run", fs::perms::owner_all);
    WriteWholeFile(directory / "menu.keys", "<F1>");
    WriteWholeFile(directory / "child.keys", "<Esc>");
    Outcome outcome = Run(Command(VORNHALDER_PROGRAM, {},
                                  {{"VORN_KEY_SCRIPT", "menu.keys"},
                                   {"VORN_CHILD_KEY_SCRIPT", "child.keys"},
                                   {"VORN_SNAPSHOT", "menu.snapshot"},
                                   {"VORN_DATA_DIR", SourcePath("data").string()},
                                   {"TMPDIR", (directory / "missing").string()},
                                   {"XDG_RUNTIME_DIR", (directory / "run").string()}}));
    outcome.said += ReadWholeFile(directory / "menu.snapshot");
    if (!fs::is_directory(directory / "run/vornhalder") || !fs::is_empty(directory / "run/vornhalder")) {
        outcome.faults += "no private report folder, or one left full; ";
    }
    return outcome;
}

struct Attack {
    std::string what;
    std::function<Outcome(const fs::path&)> make;
    int exitCode;
    // An empty text is found at the start of any string, so such a row checks only the exit code
    // and the faults.
    std::string says;       // where the run tells its result
    // Left empty when there is nothing to rule out. The test has to skip the search then, since an
    // empty text would be found and fail the row.
    std::string neverSays;  // a result that would be untrue
};

std::vector<Attack> Attacks() {
    const std::string untrueSuccess = "Conversion complete!";
    std::vector<Attack> attacks = {
        {"the menu started where vornparm.dat is missing, a port change, then vornchk",
         [](const fs::path& d) {
             WriteWholeFile(d / "menu.keys", "<Down><Down><Down><Down><Right><Esc>");
             WriteWholeFile(d / "keys", "<Enter><Enter>");
             Outcome menu = Run(Command(VORNHALDER_PROGRAM, {},
                                        {{"VORN_KEY_SCRIPT", "menu.keys"},
                                         {"VORN_SNAPSHOT", "snapshot"},
                                         {"VORN_DATA_DIR", SourcePath("data").string()}}));
             if (menu.exitCode != 0 || !fs::exists(d / "vornparm.dat")) menu.faults += "the menu: " + menu.said + "; ";
             Outcome check = Run(Command(
                 VORNCHK_PROGRAM, {Keyword},
                 {{"VORN_KEY_SCRIPT", "keys"}, {"VORN_SNAPSHOT", "snapshot"}, {"VORN_DRIVE_ROOT", d.string()}}));
             check.faults += menu.faults;
             return check;
         },
         0, "", "cannot"},
        {"a link renamed over the PWAD while it is converted",
         [](const fs::path& d) { return ImportWithLinkSwappedIn(d, "vornimpt.log"); }, 1, "Path/File access error",
         untrueSuccess},
        {"a link renamed over the PWAD while the work copy grows",
         [](const fs::path& d) { return ImportWithLinkSwappedIn(d, "vornwork.wad"); }, 0, "beeps: 1", untrueSuccess},
        {"a link renamed over vornparm.dat between the checker's read and its rewrite", CheckerWithLinkSwappedIn, 1,
         "Path/File access error", ""},
        {"another user holds a lock on the folder", ImportWhileAnotherUserHoldsTheFolder, 0, untrueSuccess,
         "No Matching File!"},
        {"VORN_SNAPSHOT names a FIFO nobody reads",
         [](const fs::path& d) {
             return HelpViewerWith(d, {{"VORN_SNAPSHOT", "fifo"}});
         },
         0, "snapshot fifo: is not a regular file", ""},
        {"VORN_LAST_SCREEN names a FIFO nobody reads",
         [](const fs::path& d) {
             return HelpViewerWith(d, {{"VORN_LAST_SCREEN", "fifo"}});
         },
         0, "last screen fifo: is not a regular file", ""},
        {"VORN_KEY_SCRIPT names a FIFO nobody writes",
         [](const fs::path& d) {
             return HelpViewerWith(d, {{"VORN_KEY_SCRIPT", "fifo"}});
         },
         2, "key script fifo: Path/File access error", ""},
        {"a PWAD in a folder that cannot take its replacement", ImportFromAReadOnlyFolder, 1, "Permission denied", ""},
        {"the port changed where the settings cannot be written", MenuOnAReadOnlyDisk, 3,
         "Settings not saved: Permission denied", "Hit any key"},
        {"standard output a file while the keys come from a terminal", ScreenRedirectedToAFile, 2,
         "standard output is not a terminal", ""},
        {"a TMPDIR that does not exist", MenuWithAnUnusableTmpdir, 3, "", "It left no message on its screen."},
        {"an import where no thread may be started", [](const fs::path& d) { return ImportWhereNoThreadMayStart(d); },
         0, "Conversion complete!", ""},
        {"an import where no thread may be started, built in a folder of mode 0700",
         [](const fs::path& d) { return ImportWhereNoThreadMayStart(d, true); }, 0, "Conversion complete!", ""},
        {"SIGINT and SIGTERM at once to the menu while a tool runs",
         [](const fs::path& d) { return MenuSignalledWhileAToolRuns(d, SIGINT, SIGTERM); }, 130, "", ""},
        {"a .vornlock and lock files squatted by root in a sticky folder",
         [](const fs::path& d) {
             return ImportInAStickyFolderAfter(d, [](const fs::path& folder) {
                 RootsFile(folder / ".vornlock", fs::perms(0600));
                 RootsFile(folder / ".vornlock-Squat1", fs::perms(0600));
                 fs::create_directory(folder / ".vornlock-Dir000");
                 fs::create_symlink(folder / "victim", folder / ".vornlock-Link00");
                 ::mkfifo((folder / ".vornlock-Fifo00").c_str(), 0600);
             });
         },
         0, "Conversion complete!", "No Matching File!"},
        {"stale lock files of root's, left by ended runs, in a sticky folder",
         [](const fs::path& d) {
             return ImportInAStickyFolderAfter(d, [](const fs::path& folder) {
                 RootsFile(folder / ".vornlock", fs::perms(0644));
                 RootsFile(folder / ".vornlock-Stale1", fs::perms(0644));
             });
         },
         0, "Conversion complete!", "No Matching File!"},
        {"a merge while another user's run holds the folder", MergeWhileAnotherUsersRunHoldsTheFolder, 2,
         "another run of the suite works in this folder", ""},
        {"an import under a file size limit its work copy outgrows",
         [](const fs::path& d) { return ImportUnderAFileSizeLimit(d, -1); }, 0, "", untrueSuccess},
        {"an import under a file size limit its log outgrows",
         [](const fs::path& d) { return ImportUnderAFileSizeLimit(d, 65536); }, 1, "Disk full", untrueSuccess},
        {"--help into a pipe whose reader has gone", HelpIntoAClosedPipe, 1,
         "cannot write to standard output: Broken pipe", ""},
    };
    // Every signal whose default action ends a process, to the menu while a
    // tool runs and to the importer while it converts.
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF}) {
        const std::string name = std::string("SIG") + sigabbrev_np(signal);
        attacks.push_back({name + " to the menu while a tool runs",
                           [signal](const fs::path& d) { return MenuSignalledWhileAToolRuns(d, signal); }, 128 + signal,
                           "", ""});
        attacks.push_back({name + " to the importer while it converts",
                           [signal](const fs::path& d) { return ImportSignalledMidConversion(d, signal); },
                           128 + signal, "", untrueSuccess});
    }
    return attacks;
}

TEST(BoundaryAttacks, EachEndsInSecondsWithATruthfulResultAndTheUsersFilesWhole) {
    for (const Attack& attack : Attacks()) {
        SCOPED_TRACE(attack.what);
        // Made anew for each row and removed at the end of its turn, so no files pass from one
        // case to the next.
        ScratchDirectory scratch;
        for (const auto& [name, content] : UsersDotFiles) scratch.WriteFile(name, content);
        const Outcome outcome = attack.make(scratch.Path());
        if (!outcome.skipped.empty()) {
            std::cout << "not made here: " << attack.what << ": " << outcome.skipped << "\n";
            // GTEST_SKIP would leave the whole test here; going on keeps the remaining cases
            // running on a machine where one can't be made.
            continue;
        }
        EXPECT_TRUE(outcome.ended) << "it hung";
        EXPECT_EQ(outcome.exitCode, attack.exitCode) << outcome.said;
        EXPECT_NE(outcome.said.find(attack.says), std::string::npos) << attack.says << " in:\n" << outcome.said;
        if (!attack.neverSays.empty()) {
            EXPECT_EQ(outcome.said.find(attack.neverSays), std::string::npos) << outcome.said;
        }
        EXPECT_EQ(outcome.faults, "");
        for (const auto& [name, content] : UsersDotFiles) EXPECT_EQ(scratch.ReadFile(name), content) << name;
        // Only the cases with a swapped link create this file, so its presence decides whether
        // there is something to compare.
        if (fs::exists(scratch.Path() / "victim")) {
            EXPECT_EQ(scratch.ReadFile("victim"), "a file of root's, 0640") << "the link's target is untouched";
        }
    }
}

// On a real terminal: each ending signal to the menu while the help viewer
// has the terminal ends both, and the terminal comes back in order.
TEST(BoundaryAttacks, OnATerminalTheMenuPassesEachEndingSignalToItsToolAndGivesTheTerminalBack) {
    for (const int signal :
         {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        ScratchDirectory scratch;
        fs::create_directory(scratch.Path() / "tmp");
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        int master = -1;
        const pid_t menu = ::forkpty(&master, nullptr, nullptr, &size);
        ASSERT_GE(menu, 0);
        if (menu == 0) {
            ::unsetenv("VORN_KEY_SCRIPT");
            ::unsetenv("VORN_SNAPSHOT");
            ::unsetenv("TMUX");
            ::unsetenv("STY");
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("TMPDIR", (scratch.Path() / "tmp").c_str(), 1);
            ::setenv("VORN_DATA_DIR", SourcePath("data").c_str(), 1);
            ::execl(VORNHALDER_PROGRAM, VORNHALDER_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::string output;
        auto until = [&](const std::function<bool()>& done) {
            for (auto giveUp = std::chrono::steady_clock::now() + Patience; !done();) {
                if (std::chrono::steady_clock::now() > giveUp) return false;
                pollfd entry{master, POLLIN, 0};
                if (::poll(&entry, 1, 10) > 0) {
                    char buffer[4096];
                    const ssize_t n = ::read(master, buffer, sizeof buffer);
                    if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
                }
            }
            return true;
        };
        const bool drawn = until([&] { return output.find("ESC quits") != std::string::npos; });
        ASSERT_EQ(::write(master, "\x1BOP", 3), 3);  // F1: the help viewer
        const bool toolRuns = drawn && until([&] { return !fs::is_empty(scratch.Path() / "tmp"); });
        const std::size_t before = output.size();
        ::kill(menu, signal);
        int status = 0;
        const bool ended = until([&] { return ::waitpid(menu, &status, WNOHANG) == menu; });
        if (!ended) {
            ::kill(menu, SIGKILL);
            ::waitpid(menu, &status, 0);
        }
        ::close(master);
        ASSERT_TRUE(toolRuns) << "the help viewer started";
        ASSERT_TRUE(ended) << "the menu ended within " << Patience.count() << " s";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_TRUE(fs::is_empty(scratch.Path() / "tmp")) << "the menu's scratch folder is removed";
        const std::string after = output.substr(before);
        EXPECT_NE(after.find("\x1B[?1049l"), std::string::npos) << "the normal screen is back";
        EXPECT_NE(after.find("\x1B[?25h"), std::string::npos) << "the cursor is shown";
        EXPECT_NE(after.find("\x1B[?1000l"), std::string::npos) << "mouse reports are off";
    }
}

}  // namespace
