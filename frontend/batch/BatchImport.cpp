/*
 * Turns the inputs of an import command into a list of WADs, runs the importer on them as parallel
 * child processes, and prints a line for each one's outcome. Run first fixes the IWAD and its
 * facts, then gathers: folders are listed, archives unpacked, and doubles dropped. It then keeps
 * up to the asked number of children going and reaps them one at a time. Finish reads what a child
 * left behind and counts its changes before Verdict reports on the file and perhaps merges
 * textures. The worst status met becomes the exit status, unless a signal ended the batch.
 */
#include "frontend/batch/BatchImport.h"

#include "frontend/FrontEndSettings.h"
#include "frontend/ImportCounts.h"
#include "frontend/TextureMergeOffer.h"
#include "frontend/ToolOutcome.h"
#include "frontend/archive/ArchiveExtract.h"
#include "frontend/doom2/IwadFacts.h"
#include "frontend/merge/TextureMerge.h"
#include "frontend/play/PlayLine.h"
#include "frontend/report/ReportCommand.h"
#include "platform/CaughtSignals.h"
#include "platform/DosError.h"
#include "platform/DosNames.h"
#include "platform/FileSystem.h"
#include "wad/WadDirectory.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <set>

namespace vorn::batch {

namespace {

constexpr int MaxJobs = 64;

// Ctrl+C, SIGTERM and SIGHUP end the batch between files: a file whose import
// finished stays finished, the others as they were.
using EndingSignals = platform::CaughtEndingSignals;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Six digits at most, so stoi cannot overflow an int. A sign, a space or an empty text gives
// nullopt: "12" gives 12, "-1" and "1234567" give nothing.
std::optional<int> WholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit)) return std::nullopt;
    return std::stoi(text);
}

// Only the letters of the name are lowered, so `ending` must be given in lower case. The length
// check keeps the start iterator inside the name.
bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
// Keeps the slash, so that a name can be put straight behind it: "wads/a.wad" gives "wads/", and
// "a.wad" gives an empty text.
std::string FolderPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The import child runs in another folder, where a relative path would no longer lead to the file.
std::string Absolute(const std::string& path) {
    if (path.starts_with('/')) return path;
    std::vector<char> here(4096);
    if (::getcwd(here.data(), here.size()) == nullptr) return path;
    return std::string(here.data()) + "/" + path;
}

std::string SystemText(int error) { return platform::DosErrorText(platform::DosErrorCodeFromErrno(error)); }

// A name this command gave a file it keeps: a kept original, a log.
bool IsKeptName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    // The last ".original" counts, and mark + 9 steps past its nine characters. "a.original.wad"
    // leaves an empty rest and "a.original-2.wad" leaves "-2", both kept names; "a.originals.wad"
    // leaves "s" and is an ordinary one.
    const auto mark = stem.rfind(".original");
    if (mark == std::string::npos) return false;
    const std::string rest = stem.substr(mark + 9);
    return rest.empty() || (rest[0] == '-' && rest.size() > 1 &&
                            std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c); }));
}

// Goes by the ending alone, to pick the files of a folder worth a look; Gather then decides by the
// first bytes. "a.tar.gz" is caught by ".gz".
bool IsArchiveName(const std::string& name) {
    static constexpr std::string_view Endings[] = {".zip", ".7z",  ".rar", ".tar", ".tgz", ".tbz2", ".txz",
                                                   ".gz",  ".bz2", ".xz",  ".zst", ".lha", ".lzh",  ".cab"};
    return std::any_of(std::begin(Endings), std::end(Endings),
                       [&](std::string_view ending) { return EndsWithIgnoringCase(name, ending); });
}

// One PWAD to import: where it is, and how its name is shown.
struct Work {
    std::string path;   // absolute
    std::string shown;  // as named on the command line, safe to show
};

// The marker names the import changed, from the directories before and after.
std::string MapsLine(const std::optional<wad::WadDirectory>& before, const std::optional<wad::WadDirectory>& after) {
    // Entries are paired by their position, which means something only while their number is the
    // same.
    if (!before || !after || before->entries.size() != after->entries.size()) return "";
    std::string pairs;
    int maps = 0;
    for (std::size_t k = 0; k < before->entries.size(); ++k) {
        const auto& from = before->entries[k];
        const auto& to = after->entries[k];
        // Only an entry whose new name begins with "MAP" counts: E1M1 turned into MAP01 gives "1
        // map (E1M1 -> MAP01)".
        if (from.storedName == to.storedName || !to.name.starts_with("MAP")) continue;
        pairs += (pairs.empty() ? "" : ", ") + report::SafeText(from.name) + " -> " + report::SafeText(to.name);
        ++maps;
    }
    if (maps == 0) return "no map renamed";
    return std::to_string(maps) + (maps == 1 ? " map (" : " maps (") + pairs + ")";
}

// A WAD that cannot be read gives nullopt instead of an exception, so the batch goes on and
// MapsLine merely has no names to give.
std::optional<wad::WadDirectory> DirectoryOf(const std::string& path) {
    try {
        platform::FileSystem files;
        return wad::ReadWadDirectory(files.OpenBinary(path, platform::BinaryAccess::Read));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

class Batch {
public:
    // The options, the two paths and the streams are held by reference, so they must outlive the
    // batch.
    Batch(const BatchOptions& options, const std::string& program, const std::string& dataDirectory, std::ostream& out,
          std::ostream& err, bool progressBar)
        : options(options),
          program(program),
          dataDirectory(dataDirectory),
          out(out),
          err(err),
          progressBar(progressBar) {}

    int Run() {
        try {
            // One IWAD for the verdict, the merge and the play line, so that a file called playable plays on
            // the line given: the one named, else the player's kept one, else the one found here.
            iwad = options.iwad.empty() ? frontend::PlayersIwadPath(files) : options.iwad;
            // Read once for the whole batch and before any input is looked at, so a failure here
            // ends the command with no file touched.
            facts = doom2::ReadFactsAgainst(files, dataDirectory, iwad);
        } catch (const report::FactsError& error) {
            err << "vornhalder: " << report::SafeText(error.what()) << "\n";
            return BadUsage;
        }
        // Set up before gathering, since taking out an archive already asks whether a signal was
        // caught.
        EndingSignals signals;
        for (const std::string& input : options.inputs) {
            if (EndingSignals::Caught()) break;
            Gather(input);
        }
        // Keyed by process id, which is how waitpid names the child that ended.
        std::map<int, std::unique_ptr<Running>> running;
        std::size_t next = 0;
        // Each pass fills the free places, then waits for one child. After a signal no new job
        // begins, but the loop goes on until the children already running have ended and had their
        // line. options.jobs must be at least 1, or nothing would begin.
        for (;;) {
            while (!EndingSignals::Caught() && next < work.size() &&
                   running.size() < static_cast<std::size_t>(options.jobs)) {
                auto job = Begin(work[next++]);
                // A null job never started and was already counted by Begin. std::move is only a
                // cast here, so Pid is still read from a live object.
                if (job) running.emplace(job->job.Pid(), std::move(job));
            }
            if (running.empty()) break;
            Progress(running);
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, 0);
            if (pid < 0) {
                // A signal broke off the wait and no child was reaped: pass the signal on, then
                // wait again.
                if (errno == EINTR) {
                    Forward(running);
                    continue;
                }
                break;
            }
            auto found = running.find(pid);
            // waitpid(-1) takes any child of this process; one that is not in the map is no import
            // and is let go.
            if (found == running.end()) continue;
            // Out of the map first, because a reaped process id may be used again by the next
            // child. The job itself lives on until the end of this pass, and Finish still needs
            // its folder.
            std::unique_ptr<Running> ended = std::move(found->second);
            running.erase(found);
            Finish(*ended, status);
            ++done;
        }
        ClearProgress();
        // A caught signal outranks the worst status: SIGINT, number 2, gives 130. With the
        // children drained, work.size() - done is what was gathered but never begun.
        if (const int signal = EndingSignals::Caught()) {
            Say("vornhalder: stopped by a signal; " + std::to_string(work.size() - done) +
                " file(s) left as they were");
            return 128 + signal;
        }
        return worst;
    }

private:
    struct Running {
        Running(const Work& work, const ImportAnswers& answers) : work(work), job(work.path, answers) {}
        Work work;
        ImportJob job;
        // Read by Begin ahead of the import; empty when the directory could not be read.
        std::optional<wad::WadDirectory> before;
    };

    // The statuses grow with their weight (0, 1, 2), so the largest is the worst and a later good
    // file cannot lower it.
    void Worse(int status) { worst = std::max(worst, status); }

    // The bar is wiped first, since `out` and `err` may be the same terminal and the line would
    // otherwise run into it.
    void Say(const std::string& line) {
        ClearProgress();
        out << line << "\n" << std::flush;
    }

    // Sorts one input into folder, archive or WAD. What cannot be read gets a line and raises the
    // status, and the batch goes on with the rest. No ending is asked of a file here: whatever is
    // no archive is queued, and the importer judges it.
    void Gather(const std::string& input) {
        const std::string shown = report::SafeText(input);
        const std::string path = Absolute(input);
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            Say(shown + ": cannot be read: " + SystemText(errno));
            return Worse(BadUsage);
        }
        if (S_ISDIR(info.st_mode)) return GatherFolder(input, path);
        if (!S_ISREG(info.st_mode)) {
            Say(shown + ": cannot be read: it is no file");
            return Worse(BadUsage);
        }
        // stat succeeds without the right to read the file, so that right is asked for separately.
        if (::access(path.c_str(), R_OK) != 0) {
            Say(shown + ": cannot be read: " + SystemText(errno));
            return Worse(BadUsage);
        }
        if (archive::LooksLikeArchive(path)) return TakeOut(shown, path);
        Add({path, shown}, info);
    }

    // A file named twice (or by two names) is imported once: two runs at once
    // would each replace it.
    void Add(Work item, const struct stat& info) {
        // stat follows links, so device and inode are those of the file itself: "a.wad" and a link
        // to it count as one.
        if (!seen.insert({info.st_dev, info.st_ino}).second) return;
        work.push_back(std::move(item));
    }

    // Takes the files directly in the folder; folders below it are not entered.
    void GatherFolder(const std::string& input, const std::string& path) {
        std::vector<std::string> names;
        if (DIR* folder = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(folder)) names.emplace_back(entry->d_name);
            ::closedir(folder);
        } else {
            Say(report::SafeText(input) + ": cannot be read: " + SystemText(errno));
            return Worse(BadUsage);
        }
        // readdir promises no order, and sorting makes the lines come alike on each run. The list
        // is complete before the first archive is opened, so a WAD put into this same folder
        // meanwhile is not met a second time here.
        std::sort(names.begin(), names.end());
        // Names are shown as the user would type them: "." gives "a.wad", while both "wads" and
        // "wads/" give "wads/a.wad".
        const std::string prefix = input == "." ? "" : input.ends_with('/') ? input : input + "/";
        int taken = 0;
        for (const std::string& name : names) {
            // The leading dot covers ".", ".." and the temporary folders of ImportJob. Kept
            // originals are passed over, or a second run on the folder would import what the first
            // one set aside.
            if (name.starts_with('.') || IsKeptName(name)) continue;
            const bool wadName = EndsWithIgnoringCase(name, ".wad");
            if (!wadName && !IsArchiveName(name)) continue;
            struct stat info {};
            const std::string full = path + "/" + name;
            if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            // Counted before Gather, so a folder whose files merely fail to be read is not also
            // said to hold none.
            ++taken;
            Gather(prefix + name);
        }
        if (taken == 0) Say(report::SafeText(input) + ": holds no .wad file and no archive");
    }

    void TakeOut(const std::string& shown, const std::string& path) {
        const archive::Extraction extraction =
            archive::TakeOutWads(path, {}, [] { return EndingSignals::Caught() != 0; });
        std::string names;
        for (const auto& file : extraction.files)
            names += (names.empty() ? "" : ", ") + report::SafeText(BaseName(file.path));
        // A refusal does not end the method: whatever files the extraction lists are named in the
        // line, and the WADs among them are still queued below.
        if (!extraction.refusal.empty()) {
            Say(shown + ": archive refused: " + extraction.refusal +
                (names.empty() ? "" : " (taken out before: " + names + ")"));
            Worse(SomeFileStops);
        } else {
            Say(shown + ": took out " + names);
        }
        const std::string folder = FolderPart(shown);
        // Text files are named in the line above but not queued. A WAD is shown with the folder of
        // its archive: "m.wad" out of "dl/a.zip" becomes "dl/m.wad".
        for (const auto& file : extraction.files) {
            struct stat info {};
            if (file.wad && ::stat(file.path.c_str(), &info) == 0) {
                Add({file.path, folder + report::SafeText(BaseName(file.path))}, info);
            }
        }
    }

    std::unique_ptr<Running> Begin(const Work& item) {
        auto run = std::make_unique<Running>(item, options.answers);
        // Must come before Start, because the import replaces the file and the old marker names go
        // with it.
        run->before = DirectoryOf(item.path);
        // The constructor may have failed already, and Start needs the folder it makes. Either
        // failure ends in the one message below.
        if (run->job.Failed().empty()) run->job.Start(program, dataDirectory);
        if (!run->job.Failed().empty()) {
            Say(item.shown + ": not imported: " + run->job.Failed());
            Worse(SomeFileStops);
            // No child will end for this job, so it is counted here instead of in Run.
            ++done;
            return nullptr;
        }
        return run;
    }

    // Passes the signal on once, however often the wait is interrupted. The ids in the map belong
    // to children not yet reaped, so none of them can have gone to another process.
    void Forward(const std::map<int, std::unique_ptr<Running>>& running) {
        const int signal = EndingSignals::Caught();
        if (signal == 0 || forwarded) return;
        forwarded = true;
        for (const auto& [pid, run] : running) ::kill(pid, signal);
    }

    // The verdict of the report on the file as it now is, the merge first where it helps.
    std::string Verdict(const std::string& path, const std::string& shown, std::string& mergeNote) {
        report::FileReport result = report::ReportOnFile(files, path, facts, shown);
        if (!result.readable) {
            Worse(SomeFileStops);
            return "the report cannot read it";
        }
        // The merge rewrites the file, so it is not begun once a signal has been caught.
        if (result.report.ownTexturesLackDoomTwo && options.merge && !EndingSignals::Caught()) {
            if (iwad.empty()) {
                mergeNote = "no DOOM II IWAD found for the texture merge (name one with --iwad)";
            } else {
                platform::FileSystem mergeFiles;
                const merge::MergeResult merged = merge::MergeTextures(mergeFiles, dataDirectory, iwad, path);
                mergeNote = merged.status == merge::MergeRefused ? "texture merge refused: " + merged.reason
                                                                 : "textures merged from " + report::SafeText(iwad);
                // The first report describes the textures as they were before the merge, so the
                // verdict has to come from a fresh one.
                result = report::ReportOnFile(files, path, facts, shown);
            }
        } else if (result.report.ownTexturesLackDoomTwo && !options.merge) {
            mergeNote = "its texture lumps need the merge (--merge)";
        }
        if (result.report.refused) {
            Worse(SomeFileStops);
            return "an IWAD";
        }
        if (result.report.engineStops || result.report.importNeeded) {
            Worse(SomeFileStops);
            // The command that shows why, judged as this verdict was.
            const std::string against = iwad.empty() ? "" : "--iwad " + play::ShellQuoted(report::SafeText(iwad)) + " ";
            return "something stops DOOM II (vornhalder --report " + against + shown + ")";
        }
        // Reached only when neither test above stopped the file; Finish adds the play line on the
        // strength of this flag.
        plays = true;
        return "every map loads in DOOM II";
    }

    // The line that plays the file, from the current directory.
    std::string PlayPart(const std::string& path) {
        std::string name = platform::NameFromCurrentDirectory(path);
        if (report::SafeText(name) != name) name = report::SafeText(name);
        // getenv gives null where PATH is not set; an empty search path stands in for it.
        const char* searchPath = std::getenv("PATH");
        return "; play: " + play::PlayLine(play::FindEngine(searchPath != nullptr ? searchPath : ""), iwad, name,
                                           play::FirstMapSlot(path));
    }

    // Turns an ended child into its summary line. The order matters: Ended and MoveLog need the
    // job's folder, while MapsLine and Counts need the file as the import left it, before Verdict
    // may merge textures into it.
    void Finish(Running& run, int status) {
        const platform::ChildEnd end = run.job.Ended(status);
        const frontend::ToolOutcome outcome = frontend::DescribeToolEnd("vornpwi", end);
        std::string why;
        // A replaced file decides, whatever way the tool ended: the two early returns below, which
        // call a file refused or left as it was, are only for files not replaced.
        const bool converted = !end.replacedFiles.empty();
        // A refusal at the header leaves an empty log: there is nothing to keep.
        const std::string log = run.job.MoveLog(why, converted);
        const std::string folder = FolderPart(run.work.shown);
        // No log and no reason means there was nothing to keep, and then nothing is said about it.
        const std::string logPart = log.empty() ? (why.empty() ? "" : "; log not kept: " + why)
                                                : "; log " + folder + report::SafeText(BaseName(log));
        if (!converted && outcome.ending == frontend::ToolEnding::Refused) {
            Say(run.work.shown + ": refused: " + outcome.lastMessage + logPart);
            return Worse(SomeFileStops);
        }
        if (!converted && outcome.ending != frontend::ToolEnding::Finished) {
            // Ended reports a child killed by signal n as 128 + n. That reads as "interrupted"
            // only when the batch caught a signal too; otherwise the outcome's own words are used.
            const bool signalled = end.exitCode > 128 && EndingSignals::Caught();
            Say(run.work.shown + ": not converted, left as it was: " +
                (signalled ? std::string("interrupted") : outcome.meaning + " " + outcome.lastMessage) + logPart);
            return Worse(SomeFileStops);
        }
        std::string line = run.work.shown + ": ";
        line += converted ? "converted, " + MapsLine(run.before, DirectoryOf(run.work.path)) : "nothing to convert";
        const std::string& kept = outcome.keptOriginal;
        // Counted before a merge rewrites the file.
        if (converted) line += "; " + Counts(kept, run.work.path, log);
        std::string mergeNote;
        // Cleared for each file, since Verdict only ever sets it and an earlier file's answer
        // would carry over.
        plays = false;
        const std::string verdict = Verdict(run.work.path, run.work.shown, mergeNote);
        if (!mergeNote.empty()) line += "; " + mergeNote;
        line += "; " + verdict;
        if (converted) {
            line += kept.empty() ? "; original replaced" : "; original " + folder + report::SafeText(BaseName(kept));
        }
        Say(line + logPart + (plays ? PlayPart(run.work.path) : std::string()));
    }

    // What the import changed: against the kept original, else from the log.
    std::string Counts(const std::string& kept, const std::string& converted, const std::string& log) {
        frontend::FixedSlots fixed(facts.substitutions.get());
        // The log is read first because CountImport takes the slots found in it. The text that
        // nothing was counted is left for the case where both sources fail.
        const bool logRead = !log.empty() && frontend::ReadFixedSlots(files, log, fixed);
        const frontend::ImportCounts counts = frontend::CountImport(files, kept, converted, fixed);
        if (!counts.fromFiles && !logRead) return "nothing counted: neither the original nor the log can be read";
        return frontend::CountsClause(counts);
    }

    void Progress(const std::map<int, std::unique_ptr<Running>>& running) {
        if (!progressBar) return;
        constexpr int Width = 20;
        const std::size_t total = std::max<std::size_t>(work.size(), 1);
        // Whole division rounds down: 3 of 7 done gives 3 * 20 / 7 = 8 marks and 12 dashes, and
        // the bar is full only when all are done. The floor of 1 for the total keeps the division
        // defined.
        const int filled = static_cast<int>(done * Width / total);
        std::string bar = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(Width - filled), '-') + "] " + std::to_string(done) +
                          "/" + std::to_string(work.size());
        // The map is ordered by process id, so with several jobs this shows the one with the
        // highest id.
        if (!running.empty()) bar += " " + running.rbegin()->second->work.shown;
        // One short of 80 columns, so that the line does not wrap and "\r" finds its start again.
        // The spaces behind the bar wipe what a longer one left.
        if (bar.size() > 79) bar.resize(79);
        err << "\r" << bar << std::string(79 - bar.size(), ' ') << "\r" << std::flush;
        barShown = true;
    }

    void ClearProgress() {
        // Without a bar on show nothing is written, so an `err` that is no terminal gets no stray
        // blanks.
        if (!barShown) return;
        err << "\r" << std::string(79, ' ') << "\r" << std::flush;
        barShown = false;
    }

    const BatchOptions& options;
    const std::string& program;
    const std::string& dataDirectory;
    std::ostream& out;
    std::ostream& err;
    bool progressBar;
    platform::FileSystem files;
    std::string iwad;  // empty: none found, and the verdict keeps to DOOM II's own lists
    report::DoomTwoFacts facts;
    std::vector<Work> work;
    std::set<std::pair<dev_t, ino_t>> seen;
    // Jobs ended, or failed before they started.
    std::size_t done = 0;
    int worst = EveryFilePlays;
    bool forwarded = false;
    bool barShown = false;
    bool plays = false;  // the last verdict: every map loads
};

}  // namespace

// Reads the words from left to right; a value option given twice keeps its last value. Rules
// between options wait until after the loop, so that their order on the line does not matter.
std::optional<BatchOptions> ParseImportOptions(const std::vector<std::string>& arguments, std::string& why) {
    BatchOptions options;
    bool thingsGiven = false, indexGiven = false, mergeGiven = false, noMergeGiven = false;
    bool endOfOptions = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& word = arguments[k];
        // A lone "-" and an empty word count as inputs, and after "--" so does any word.
        if (endOfOptions || word.size() < 2 || word[0] != '-') {
            options.inputs.push_back(word);
            continue;
        }
        if (word == "--") {
            endOfOptions = true;
            continue;
        }
        std::string name = word, value;
        bool hasValue = false;
        if (word.starts_with("--")) {
            // Split at the first "=", so a value may hold more of them: "--iwad=a=b.wad" names
            // "a=b.wad".
            if (const auto equals = word.find('='); equals != std::string::npos) {
                name = word.substr(0, equals);
                value = word.substr(equals + 1);
                hasValue = true;
            }
        } else if (word.starts_with("-j") && word.size() > 2) {
            name = "-j";
            value = word.substr(2);
            hasValue = true;
        }
        const bool takesValue = name == "--method" || name == "--things" || name == "--index" || name == "--iwad" ||
                                name == "-j" || name == "--jobs";
        if (takesValue && !hasValue) {
            if (k + 1 >= arguments.size()) {
                why = "option " + Quoted(name) + " requires an argument";
                return std::nullopt;
            }
            // The next word is taken whatever it begins with, so "--iwad --merge" looks for an
            // IWAD called "--merge".
            value = arguments[++k];
        } else if (!takesValue && hasValue) {
            why = "option " + Quoted(name) + " doesn't allow an argument";
            return std::nullopt;
        }
        // Tried for every option. A value that is no number gives nullopt, which inRange turns
        // down and --iwad never looks at.
        const std::optional<int> number = WholeNumber(value);
        auto inRange = [&](int low, int high) { return number && *number >= low && *number <= high; };
        if (name == "--method") {
            // The comma operator sets `why` first and then makes nullopt the value returned.
            if (!inRange(1, 3)) return why = "--method takes 1, 2 or 3, not " + Quoted(value), std::nullopt;
            options.answers.method = *number;
        } else if (name == "--things") {
            if (!inRange(1, 4)) return why = "--things takes 1 to 4, not " + Quoted(value), std::nullopt;
            options.answers.things = *number;
            thingsGiven = true;
        } else if (name == "--index") {
            // The upper end is the largest number of six digits, the most WholeNumber reads.
            if (!inRange(1, 999999))
                return why = "--index takes a whole number from 1, not " + Quoted(value), std::nullopt;
            options.answers.index = *number;
            indexGiven = true;
        } else if (name == "--iwad") {
            options.iwad = value;
        } else if (name == "-j" || name == "--jobs") {
            if (!inRange(1, MaxJobs)) {
                return why = "-j takes 1 to " + std::to_string(MaxJobs) + ", not " + Quoted(value), std::nullopt;
            }
            options.jobs = *number;
        } else if (name == "--merge") {
            // Merging is on by default, so this is noted only to catch a contradiction with
            // --no-merge.
            mergeGiven = true;
        } else if (name == "--no-merge") {
            noMergeGiven = true;
            options.merge = false;
        } else if (name == "--replace") {
            options.answers.keepOriginal = false;
        } else {
            why = (word.starts_with("--") ? "unrecognized option " : "invalid option ") + Quoted(name);
            return std::nullopt;
        }
    }
    if (mergeGiven && noMergeGiven) return why = "--merge and --no-merge contradict each other", std::nullopt;
    // Without --method, the default in ImportAnswers is what gets tested here.
    if (thingsGiven && options.answers.method == 1) {
        return why = "--things is asked only with --method 2 or 3", std::nullopt;
    }
    // This test and the next tie --index and --things 3 together in both directions.
    if (indexGiven && options.answers.things != 3) return why = "--index goes with --things 3", std::nullopt;
    if (options.answers.things == 3 && !indexGiven) return why = "--things 3 needs --index N", std::nullopt;
    if (options.inputs.empty()) return why = "--import needs a FILE, FOLDER or ARCHIVE", std::nullopt;
    return options;
}

int RunBatchImport(const BatchOptions& options, const std::string& program, const std::string& dataDirectory,
                   std::ostream& out, std::ostream& err, bool progressBar) {
    return Batch(options, program, dataDirectory, out, err, progressBar).Run();
}

int RunImportCommand(const std::vector<std::string>& arguments, const std::string& dataDirectory, std::ostream& out,
                     std::ostream& err) {
    std::string why;
    const std::optional<BatchOptions> options = ParseImportOptions(arguments, why);
    if (!options) {
        err << "vornhalder: " << why << "\nTry 'vornhalder --help' for more information.\n";
        return BadUsage;
    }
    // The importer is expected beside this program. Only stderr is asked about a terminal, as the
    // bar is drawn there: it still shows when stdout goes to a file.
    return RunBatchImport(*options, platform::OwnProgramDirectory() + "/vornpwi", dataDirectory, out, err,
                          ::isatty(STDERR_FILENO) != 0);
}

}  // namespace vorn::batch
