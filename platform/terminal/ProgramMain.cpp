#include "platform/terminal/ProgramMain.h"

#include "platform/ChildPrograms.h"
#include "platform/DataFiles.h"
#include "platform/DosError.h"
#include "platform/LastScreen.h"
#include "platform/SuiteVersion.h"
#include "platform/scripted/ScriptedMachine.h"
#include "platform/scripted/Snapshot.h"
#include "platform/terminal/Signals.h"
#include "platform/terminal/TerminalMachine.h"
#include "platform/terminal/TerminalType.h"
#include "platform/terminal/TypedAhead.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

namespace vorn::platform {

namespace {

// In a scripted run the front-end's children get scripts of their own, named by
// VORN_CHILD_KEY_SCRIPT and VORN_CHILD_SNAPSHOT, or run on the terminal.
class ScriptedChildPrograms : public SpawnedChildPrograms {
public:
    ScriptedChildPrograms(const Settings& settings, const SignalCatcher& signals)
        : SpawnedChildPrograms(signals.WatchForChild()), settings(settings) {}
    ChildEnd Run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::optional<std::string>>& environment) override {
        auto childEnvironment = environment;
        childEnvironment["VORN_KEY_SCRIPT"] = settings.Get("VORN_CHILD_KEY_SCRIPT");
        childEnvironment["VORN_SNAPSHOT"] = settings.Get("VORN_CHILD_SNAPSHOT");
        return SpawnedChildPrograms::Run(program, arguments, childEnvironment);
    }

private:
    const Settings& settings;
};

// A path from the environment is written only when it is a regular file (or
// the terminal): a FIFO nobody reads must not hold the end of the run.
void WriteFileOrSay(const std::string& path, const std::string& bytes, const char* what) {
    std::string why;
    const OpenDescriptor out(OpenReportFile(path, true, why), path, nullptr);
    if (out.fd < 0) {
        std::cerr << "cannot write " << what << " " << path << ": " << why << "\n";
        return;
    }
    try {
        WriteAll(out.fd, bytes.data(), bytes.size(), 0, false);
    } catch (const DosError& error) {
        std::cerr << "cannot write " << what << " " << path << ": " << error.what() << "\n";
    }
}

// The key script, read as any data file is: a regular file only, never waited on.
std::optional<std::string> ReadKeyScript(const std::string& path) {
    try {
        const BinaryFile script(OpenDescriptor(OpenDataFile(path, O_RDONLY), path, nullptr));
        std::string text;
        CopyBytes(script, UINT64_MAX,
                  [&](std::span<const std::uint8_t> block) { text.append(block.begin(), block.end()); });
        return text;
    } catch (const DosError& error) {
        std::cerr << "cannot read key script " << path << ": " << error.what() << "\n";
        return std::nullopt;
    }
}

// The tool, then the report its parent asked for, on every ending that leaves a screen.
ToolEntry Reporting(const ToolEntry& entry, const Settings& settings) {
    auto target = settings.Get(LastScreenSetting);
    if (!target) return entry;
    return [entry, path = *target](Pc& pc) {
        // The ending is held while the report is written, then goes on as it came.
        int code = 0;
        std::exception_ptr ending;
        try {
            code = RunTool(pc, entry);
        } catch (...) {
            ending = std::current_exception();
        }
        WriteFileOrSay(path, LastScreenReport(pc.screen, ReportedFilesOf(pc.files)), "last screen");
        if (ending) std::rethrow_exception(ending);
        if (code != 0) EndProgram(code);
    };
}

int RunScripted(const std::string& scriptPath, std::vector<std::string> arguments, FileSystem& files,
                const Settings& settings, const ToolEntry& entry) {
    const std::optional<std::string> text = ReadKeyScript(scriptPath);
    if (!text) return 2;
    ScriptClock clock = settings.Get("VORN_SCRIPT_CLOCK") == "real" ? ScriptClock::Real : ScriptClock::Virtual;
    std::optional<ScriptedMachine> machine;
    try {
        machine.emplace(*text, clock);
    } catch (const ScriptError& error) {
        std::cerr << "key script " << scriptPath << ": " << error.what() << "\n";
        return 2;
    }
    // An ending signal unwinds the run as on the terminal, so that a serial
    // device open at the time gets its settings back.
    SignalCatcher signals;
    machine->SetEndCheck([&signals] { return signals.Pending(); });
    Pc pc = machine->MakePc(std::move(arguments), files, settings);
    ScriptedChildPrograms children(settings, signals);
    pc.children = &children;
    int code;
    try {
        code = RunTool(pc, Reporting(entry, settings));
    } catch (const ScriptExhausted&) {
        code = ScriptRanOutExitCode;
    } catch (const ScriptedRunEnded& ended) {
        files.RemoveUnfinished();
        code = 128 + ended.signal;
    }
    std::string snapshot = ScreenSnapshot(machine->screen);
    if (auto target = settings.Get("VORN_SNAPSHOT")) {
        WriteFileOrSay(*target, snapshot, "snapshot");
    } else {
        std::cout << snapshot << std::flush;
    }
    return code;
}

constexpr std::string_view SharedSettingsHelp =
    "Every program of the suite also reads:\n"
    "  TERM               the terminal type; one terminfo knows that can place the\n"
    "                     cursor\n"
    "  VORN_DATA_DIR      where the read-only data files are found when the current\n"
    "                     directory lacks them (default ../share/vornhalder beside\n"
    "                     the program)\n"
    "  VORN_KEY_SCRIPT    run from this key script instead of the terminal\n"
    "  VORN_SNAPSHOT      where a scripted run writes its last screen (default:\n"
    "                     standard output)\n"
    "  VORN_SCRIPT_CLOCK  'real' lets the pauses of a scripted run take real time\n"
    "  VORN_LAST_SCREEN   where to leave the last screen for the program that\n"
    "                     started this one; the terminal then keeps none\n"
    "  VORN_TYPED_AHEAD   keys typed ahead at the program that started this one,\n"
    "                     as hex: read before the terminal, then dropped\n"
    "The terminal should have 80 x 25 cells; on 80 x 24 the 24 rows in use are shown.\n"
    "Exit status: 0 on every ordinary end, refusals included; 1 after the fatal\n"
    "error report; 2 when the terminal or the key script cannot be used; 3 when a\n"
    "key script ran out; 128 + the signal's number when a signal ended it: 129\n"
    "SIGHUP, 130 Ctrl-C (SIGINT), 131 SIGQUIT, 143 SIGTERM, and so on for SIGUSR1,\n"
    "SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM and SIGPROF.\n";

// Answers --help and --version; nullopt for every other command line.
std::optional<int> AnswerQuestion(const std::vector<std::string>& arguments, const ProgramDescription& program) {
    if (arguments.size() != 1) return std::nullopt;
    if (arguments[0] == "--help") {
        std::cout << program.usage << "\n"
                  << SharedSettingsHelp << "\nVersion " << SuiteVersion() << ". See man " << program.name << ".\n";
    } else if (arguments[0] == "--version") {
        std::cout << program.name << " (VORNHALDER suite) " << SuiteVersion() << "\n"
                  << "Licence GPL-2.0-or-later: GNU GPL version 2 or any later version.\n"
                  << "This is free software: you may copy, change and share it. There is NO WARRANTY.\n";
    } else {
        return std::nullopt;
    }
    std::cout.flush();
    if (std::cout) return 0;
    // A closed pipe is reported as any failed write is.
    std::cerr << program.name << ": cannot write to standard output: " << std::strerror(errno) << "\n";
    return 1;
}

// The tools find their data in the installed directory when the current one
// lacks it; the environment may name another.
void SetDataDirectory(Settings& settings) {
    settings.Set(DataDirectorySetting,
                 FindDataDirectory(OwnProgramDirectory(), settings.Get(DataDirectorySetting).value_or("")));
}

// After the screen is restored, so that the line stays readable in the shell.
int WithDataFileNotes(const ProgramDescription& program, int code) {
    for (const auto& note : TakeDataFileNotes()) std::cerr << program.name << ": " << note << "\n";
    return code;
}

// Keys from the terminal but the screen into a file or pipe: the user would
// face a blank terminal waiting for keys.
std::optional<std::string> RedirectedScreen() {
    if (::isatty(STDIN_FILENO) && !::isatty(STDOUT_FILENO)) {
        return std::string(
            "standard output is not a terminal; the screen would not be seen (a scripted run takes "
            "VORN_KEY_SCRIPT)");
    }
    return std::nullopt;
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramDescription& program, const ToolEntry& entry) {
    // A write to a closed pipe fails with EPIPE and is reported; it never ends the program
    // (the signal catcher, once installed, still ends it for a SIGPIPE sent from outside).
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (auto code = AnswerQuestion(arguments, program)) return *code;
    // Taken out at once, so that no child of this run inherits keys typed for it.
    const std::string typedAhead = TakeTypedAhead();
    Settings settings = Settings::FromEnvironment();
    SetDataDirectory(settings);
    FileSystem files(settings.Get("VORN_DRIVE_ROOT").value_or("/"));
    if (auto script = settings.Get("VORN_KEY_SCRIPT")) {
        return WithDataFileNotes(program, RunScripted(*script, std::move(arguments), files, settings, entry));
    }
    if (auto why = RedirectedScreen()) {
        std::cerr << "VORNHALDER: " << *why << "\n";
        return 2;
    }
    if (auto why = UnusableTerminalType()) {
        std::cerr << "VORNHALDER: " << *why << "\n";
        return 2;
    }
    // Typed names reach the PC as code page 437, decoded from UTF-8: the names
    // on disk are found by the same encoding.
    files.SetNameEncoding(NameEncoding::Utf8);
    const bool leavesReport = settings.Get(LastScreenSetting).has_value();
    const int code =
        RunOnTerminal(std::move(arguments), files, settings, Reporting(entry, settings), !leavesReport, typedAhead);
    // Above 128 only when a signal (or the terminal's hang-up) ended the run.
    if (code > 128) files.RemoveUnfinished();
    return WithDataFileNotes(program, code);
}

}  // namespace vorn::platform
