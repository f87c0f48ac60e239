/*
 * Runs the importer on one PWAD as a child that gets its answers from a key script instead of a
 * person. The constructor makes a temporary folder beside the PWAD; Start fills it with a link and
 * the script and spawns the child there without waiting. The caller waits for the process, hands
 * its status to Ended, and calls MoveLog to save the log. The destructor deletes the folder's
 * known files, so both calls must come before it.
 */
#include "frontend/batch/ImportJobs.h"

#include "frame/CommandLine.h"
#include "importer/ImportLog.h"
#include "platform/DosError.h"
#include "platform/FreeNames.h"
#include "platform/KeptOriginal.h"
#include "platform/LastScreen.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace vorn::batch {

namespace {

// These names lie in the same folder as the link to the PWAD, so a new one also belongs in
// IsImporterName and in the destructor's list.
constexpr const char* KeyScriptName = "keys";
constexpr const char* LastScreenName = "last-screen";
constexpr const char* SnapshotName = "snapshot";

// Needs a path with a slash in it. "/a.wad" gives an empty text, which still joins rightly with
// "/" and a name.
std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/')); }
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A file that is missing reads as an empty text, as when the child ended before it wrote its last
// screen.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushed before the test, so that a full disk shows up here and not unseen when the stream
    // closes.
    return static_cast<bool>(out.flush());
}

// The names VORNPWI keeps in its folder, which a PWAD's name must not take.
bool IsImporterName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "vornwork.wad" || name == importer::LogFileName || name == "vornpwi.dat" || name == ".vornlock" ||
           name == KeyScriptName || name == LastScreenName || name == SnapshotName;
}

// What is typed at the path prompt: every character as the key it is.
std::string KeysFor(const std::string& text) {
    std::string keys;
    // "<" opens the name of a key, as in "<Enter>", so it has to be spelled out: "a<b" becomes
    // "a<lt>b".
    for (char c : text) keys += c == '<' ? std::string("<lt>") : std::string(1, c);
    return keys;
}

}  // namespace

// Gives the link's name, not the file's: "my map.wad" has a space and is typed as "PWAD.WAD". It
// depends on the path alone, so the destructor finds the same name that Start used.
std::string TypedName(const std::string& pwadPath) {
    const std::string name = BaseName(pwadPath);
    const bool plain = !name.empty() && name.size() <= 40 && name[0] != '.' &&
                       std::all_of(name.begin(), name.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
    return plain && !IsImporterName(name) ? name : "PWAD.WAD";
}

std::string LogName(const std::string& pwadName, int attempt) {
    static const std::string extension = ".log";
    return platform::NumberedName(pwadName, ".import", attempt, &extension);
}

ImportJob::ImportJob(const std::string& pwadPath, const ImportAnswers& answers) : pwadPath(pwadPath), answers(answers) {
    // mkdtemp writes the final name over the X's in place. The leading dot keeps the folder out of
    // a batch that lists the same directory.
    std::string pattern = Folder(pwadPath) + "/.vornimport-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        // `folder` stays empty, which tells the destructor that there is nothing to remove.
        failure = std::string("no folder for the import can be made beside it: ") +
                  platform::DosErrorText(platform::DosErrorCodeFromErrno(errno));
        return;
    }
    folder = pattern;
}

ImportJob::~ImportJob() {
    if (folder.empty()) return;
    // Only what the run itself put there: its answers, its screens, the link
    // to the PWAD, and what VORNPWI leaves (the work copy, the
    // log, the lock).
    for (const std::string& name :
         {std::string(KeyScriptName), std::string(LastScreenName), std::string(SnapshotName), TypedName(pwadPath),
          std::string("vornwork.wad"), std::string(importer::LogFileName), std::string(".vornlock")}) {
        ::unlink((folder + "/" + name).c_str());
    }
    ::rmdir(folder.c_str());
}

bool ImportJob::Start(const std::string& program, const std::string& dataDirectory) {
    // The PWAD is reached through a link of the folder's own: VORNPWI follows
    // it and replaces the file where it is.
    const std::string typed = TypedName(pwadPath);
    // `pwadPath` must be absolute: a relative target would be looked up from the folder the link
    // is in.
    if (::symlink(pwadPath.c_str(), (folder + "/" + typed).c_str()) != 0) {
        failure = std::string("it cannot be linked into the import's folder: ") +
                  platform::DosErrorText(platform::DosErrorCodeFromErrno(errno));
        return false;
    }
    // For "a.wad" with method 2, things 3 and index 7 this gives
    // "a.wad<Enter>2<Enter>3<Enter>7<Enter>"; method 1 ends after its own answer.
    std::string keys = KeysFor(typed) + "<Enter>" + std::to_string(answers.method) + "<Enter>";
    if (answers.method > 1) {
        keys += std::to_string(answers.things) + "<Enter>";
        if (answers.things == 3) keys += std::to_string(answers.index) + "<Enter>";
    }
    if (!WriteWhole(folder + "/" + KeyScriptName, keys)) {
        failure = "its answers cannot be written into the import's folder";
        return false;
    }

    std::map<std::string, std::string> settings = {
        {"VORN_KEY_SCRIPT", folder + "/" + KeyScriptName},
        {"VORN_SNAPSHOT", folder + "/" + SnapshotName},
        {platform::LastScreenSetting, folder + "/" + LastScreenName},
        {"VORN_DATA_DIR", dataDirectory},
    };
    // When it is not asked for, the loop below still drops an inherited value, which could
    // otherwise bring the keeping back.
    if (answers.keepOriginal) settings[platform::KeepOriginalSetting] = platform::KeepOriginalAsked;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        // The menu's scripted children and the real clock are not this run's.
        if (settings.count(name) || name == "VORN_CHILD_KEY_SCRIPT" || name == "VORN_CHILD_SNAPSHOT" ||
            name == "VORN_SCRIPT_CLOCK" || name == platform::KeepOriginalSetting) {
            continue;
        }
        environment.push_back(text);
    }
    for (const auto& [name, value] : settings) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    // The pointers lead into the strings of `environment`, which must not change from here until
    // the spawn.
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string programCopy = program;
    std::string keyword(frame::LaunchKeyword());
    char* argv[] = {programCopy.data(), keyword.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child alone, so jobs running side by side do not disturb
    // each other. It comes before the program is opened, so `program` must be an absolute path.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns its error number instead of setting errno.
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid = -1;
        failure = program + " cannot be started: " + std::strerror(error);
        return false;
    }
    return true;
}

// Call it once the child has been reaped. Exit status 3 stays 3, and a death by SIGTERM, number
// 15, becomes 143.
platform::ChildEnd ImportJob::Ended(int status) {
    platform::ChildEnd end;
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.exitCode = 128 + WTERMSIG(status);
    platform::LastScreenReportData data = platform::ReadLastScreenReport(ReadWhole(folder + "/" + LastScreenName));
    end.lastScreen = std::move(data.rows);
    end.replacedFiles = std::move(data.files.replaced);
    end.keptFiles = std::move(data.files.kept);
    end.refusedFiles = std::move(data.files.refused);
    pid = -1;
    return end;
}

// An empty result has two meanings: with `why` untouched there was no log to keep, with `why` set
// it could not be moved. lstat does not follow links, so only a regular file is taken.
std::string ImportJob::MoveLog(std::string& why, bool evenEmpty) {
    const std::string log = folder + "/" + importer::LogFileName;
    struct stat info {};
    if (::lstat(log.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_size == 0 && !evenEmpty)) return {};
    const std::string name = BaseName(pwadPath);
    const std::string target =
        platform::MoveToFreeName(log, [&](int attempt) { return Folder(pwadPath) + "/" + LogName(name, attempt); });
    if (!target.empty()) return target;
    why = platform::DosErrorText(platform::DosErrorCodeFromErrno(errno));
    return {};
}

}  // namespace vorn::batch
