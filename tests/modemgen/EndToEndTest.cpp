// The real vorngen program, driven by a key script in real time, with its COM
// port pointed at the modem simulator's pseudo-terminal.
#include "FakeModem.h"
#include "support/ToolHarness.h"
#include "tools/modemsim/ModemSimulator.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <map>
#include <thread>

extern char** environ;

namespace vorn::testing {
namespace {

using namespace std::chrono_literals;
using modemsim::Answer;
using modemsim::ModemBehaviour;
using modemsim::ModemSimulator;

struct ProgramRun {
    int exitCode = -1;
    std::string snapshot;
};

// Runs vorngen in the current directory with `arguments`, the key script and
// the settings given; ends it by force when it outlives `bound`.
ProgramRun RunVorngen(const ScratchDirectory& scratch, std::vector<std::string> arguments, const std::string& script,
                      std::map<std::string, std::string> settings, std::chrono::seconds bound = 90s) {
    scratch.WriteFile(".keys", script);
    settings["VORN_KEY_SCRIPT"] = (scratch.Path() / ".keys").string();
    settings["VORN_SNAPSHOT"] = (scratch.Path() / ".snapshot").string();
    settings["VORN_SCRIPT_CLOCK"] = "real";

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (!text.starts_with("VORN_")) environment.push_back(text);
    }
    for (const auto& [name, value] : settings) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = VORNGEN_PROGRAM;
    std::vector<char*> argv{program.data()};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    ProgramRun run;
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "vorngen did not end";
            return run;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.snapshot = scratch.ReadFile(".snapshot");
    return run;
}

void ExpectSnapshotMatchesGolden(const std::string& snapshot, const std::string& name) {
    EXPECT_EQ(snapshot, ReadWholeFile(SourcePath("tests/golden/" + name + ".screen")))
        << "the program's last screen differs from " << name;
}

const char* ContinueThenApply = "<Enter><mouse 1 456 120>";

TEST(Vorngen, AcceptingModemOnCom2GivesTheFullStringInModemCfg) {
    ScratchDirectory scratch;
    ModemSimulator modem;
    auto run = RunVorngen(scratch, {"2", "1", "2", "VORNRUN"}, ContinueThenApply, {{"VORN_COM2", modem.DevicePath()}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(scratch.ReadFile("modem.cfg"),
              std::string(FullString) + "\r\nAT Z H0\r\n14400\r\nVORNHALDER v1.1 Generated INIT string.\r\n");
    EXPECT_EQ(modem.Commands().size(), 17u);
    ExpectSnapshotMatchesGolden(run.snapshot, "modemgen/leave");
}

TEST(Vorngen, RejectingModemStillWritesAtzIntoTheExistingFile) {
    ScratchDirectory scratch;
    scratch.WriteFile("MODEM.CFG", "AT&F\r\nAT Z H0\r\n9600\r\n");
    ModemBehaviour rejecting;
    rejecting.answer = Answer::Error;
    ModemSimulator modem(rejecting);
    auto run = RunVorngen(scratch, {"1 0 0 vornrun"}, ContinueThenApply, {{"VORN_COM1", modem.DevicePath()}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(scratch.ReadFile("MODEM.CFG"), "ATZ\r\nAT Z H0\r\nVORNHALDER v1.1 Generated INIT string.\r\n");
    EXPECT_FALSE(scratch.Exists("modem.cfg"));
}

TEST(Vorngen, SilentModemEndsOnTheErrorScreenAndLeavesModemCfgAlone) {
    ScratchDirectory scratch;
    scratch.WriteFile("MODEM.CFG", "ATZ &F &C1 &D2\r\nAT Z H0\r\n9600\r\n");
    ModemBehaviour silent;
    silent.answer = Answer::Nothing;
    ModemSimulator modem(silent);
    auto run = RunVorngen(scratch, {"4", "0", "1", "VORNRUN"}, "<Enter><ticks 80><Enter>",
                          {{"VORN_COM4", modem.DevicePath()}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(scratch.ReadFile("MODEM.CFG"), "ATZ &F &C1 &D2\r\nAT Z H0\r\n9600\r\n");
    ExpectSnapshotMatchesGolden(run.snapshot, "modemgen/sever-error");
}

TEST(Vorngen, WithoutTheKeywordItRefusesAndTouchesNothing) {
    ScratchDirectory scratch;
    auto run = RunVorngen(scratch, {"1", "2", "3"}, "", {});
    EXPECT_EQ(run.exitCode, 0);
    ExpectSnapshotMatchesGolden(run.snapshot, "modemgen/refusal");
    EXPECT_FALSE(scratch.Exists("modem.cfg"));
}

}  // namespace
}  // namespace vorn::testing
