// vorn-modemsim: a Hayes modem on a pseudo-terminal, for trying vorngen by hand.
//   vorn-modemsim [--answer WORD] [--answer-to COMMAND=WORD] [--late-ms N] [--no-echo] [--link PATH]
// WORD is ok, error, nothing, late, lower, numeric or both. It prints the device
// to point VORN_COMn at and serves until SIGINT, SIGTERM or SIGHUP. --link makes
// PATH a symbolic link to the device; a file already at PATH that is not such a
// link is left alone and the simulator refuses to start.
#include "platform/SuiteVersion.h"
#include "tools/modemsim/ModemSimulator.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

using vorn::modemsim::Answer;
using vorn::modemsim::ModemBehaviour;

namespace {

constexpr const char* UsageText =
    "usage: vorn-modemsim [--answer WORD] [--answer-to COMMAND=WORD] [--late-ms N]\n"
    "                     [--no-echo] [--link PATH]\n"
    "       vorn-modemsim --help | --version\n"
    "  A Hayes modem on a pseudo-terminal, for trying vorngen without a modem. It\n"
    "  prints the device to point VORN_COM1 ... VORN_COM4 at, and serves until\n"
    "  SIGINT, SIGTERM or SIGHUP.\n"
    "  WORD: ok error nothing late lower numeric both\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ModemBehaviour behaviour;
    std::string link;
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("vorn-modemsim (VORNHALDER suite) %s\n", std::string(vorn::platform::SuiteVersion()).c_str());
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (option == "--answer") {
            const char* word = value();
            if (!word || !vorn::modemsim::ParseAnswer(word, behaviour.answer)) return Usage();
        } else if (option == "--answer-to") {
            const char* pair = value();
            std::string text = pair ? pair : "";
            auto equals = text.rfind('=');
            Answer answer;
            if (equals == std::string::npos || !vorn::modemsim::ParseAnswer(text.substr(equals + 1), answer)) {
                return Usage();
            }
            std::string key;
            for (char c : text.substr(0, equals)) {
                if (c != ' ') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            behaviour.answers[key] = answer;
        } else if (option == "--late-ms") {
            const char* number = value();
            if (!number) return Usage();
            behaviour.lateDelay = std::chrono::milliseconds(std::atol(number));
        } else if (option == "--no-echo") {
            behaviour.echo = false;
        } else if (option == "--link") {
            const char* path = value();
            if (!path) return Usage();
            link = path;
        } else {
            return Usage();
        }
    }

    // Blocked before the server thread starts, so only sigwait sees them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    vorn::modemsim::ModemSimulator modem(behaviour);
    if (!link.empty()) {
        struct stat existing {};
        if (::lstat(link.c_str(), &existing) == 0) {
            // Only a link of an earlier run is replaced, never a user's file.
            if (!S_ISLNK(existing.st_mode)) {
                std::fprintf(stderr, "vorn-modemsim: %s exists and is not a link; not replaced\n", link.c_str());
                return 1;
            }
            ::unlink(link.c_str());
        }
        if (::symlink(modem.DevicePath().c_str(), link.c_str()) != 0) {
            std::perror("vorn-modemsim: symlink");
            return 1;
        }
    }
    std::printf("%s\n", modem.DevicePath().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    if (!link.empty()) ::unlink(link.c_str());
    return 0;
}
