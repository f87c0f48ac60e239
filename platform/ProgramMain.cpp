#include "platform/ProgramMain.h"

#include "platform/DosError.h"
#include "platform/scripted/ScriptedMachine.h"
#include "platform/scripted/Snapshot.h"
#include "platform/terminal/Signals.h"
#include "platform/terminal/TerminalMachine.h"
#include "platform/terminal/TerminalType.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vorn::platform {

namespace {

// In a scripted run the front-end's children get scripts of their own, named by
// VORN_CHILD_KEY_SCRIPT and VORN_CHILD_SNAPSHOT, or run on the terminal.
class ScriptedChildPrograms : public SpawnedChildPrograms {
public:
    explicit ScriptedChildPrograms(const Settings& settings) : settings(settings) {}
    int Run(const std::string& program, const std::vector<std::string>& arguments,
            const std::map<std::string, std::optional<std::string>>& environment) override {
        auto childEnvironment = environment;
        childEnvironment["VORN_KEY_SCRIPT"] = settings.Get("VORN_CHILD_KEY_SCRIPT");
        childEnvironment["VORN_SNAPSHOT"] = settings.Get("VORN_CHILD_SNAPSHOT");
        return SpawnedChildPrograms::Run(program, arguments, childEnvironment);
    }

private:
    const Settings& settings;
};

int RunScripted(const std::string& scriptPath, std::vector<std::string> arguments, FileSystem& files,
                const Settings& settings, const ToolEntry& entry) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read key script " << scriptPath << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    ScriptClock clock = settings.Get("VORN_SCRIPT_CLOCK") == "real" ? ScriptClock::Real : ScriptClock::Virtual;
    std::optional<ScriptedMachine> machine;
    try {
        machine.emplace(text.str(), clock);
    } catch (const ScriptError& error) {
        std::cerr << "key script " << scriptPath << ": " << error.what() << "\n";
        return 2;
    }
    // An ending signal unwinds the run as on the terminal, so that a serial
    // device open at the time gets its settings back.
    SignalCatcher signals;
    machine->SetEndCheck([&signals] { return signals.Pending(); });
    Pc pc = machine->MakePc(std::move(arguments), files, settings);
    ScriptedChildPrograms children(settings);
    pc.children = &children;
    int code;
    try {
        code = RunTool(pc, entry);
    } catch (const ScriptExhausted&) {
        code = ScriptRanOutExitCode;
    } catch (const ScriptedRunEnded& ended) {
        files.RemoveUnfinished();
        code = 128 + ended.signal;
    }
    std::string snapshot = ScreenSnapshot(machine->screen);
    if (auto target = settings.Get("VORN_SNAPSHOT")) {
        std::ofstream out(*target, std::ios::binary | std::ios::trunc);
        out << snapshot;
        if (!out) std::cerr << "cannot write snapshot " << *target << "\n";
    } else {
        std::cout << snapshot << std::flush;
    }
    return code;
}

}  // namespace

int RunProgram(int argc, char** argv, const ToolEntry& entry) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    Settings settings = Settings::FromEnvironment();
    FileSystem files(settings.Get("VORN_DRIVE_ROOT").value_or("/"));
    if (auto script = settings.Get("VORN_KEY_SCRIPT")) {
        return RunScripted(*script, std::move(arguments), files, settings, entry);
    }
    if (auto why = UnusableTerminalType()) {
        std::cerr << "VORNHALDER: " << *why << "\n";
        return 2;
    }
    // Typed names reach the PC as code page 437, decoded from UTF-8: the names
    // on disk are found by the same encoding.
    files.SetNameEncoding(NameEncoding::Utf8);
    const int code = RunOnTerminal(std::move(arguments), files, settings, entry);
    // Above 128 only when a signal (or the terminal's hang-up) ended the run.
    if (code > 128) files.RemoveUnfinished();
    return code;
}

}  // namespace vorn::platform
