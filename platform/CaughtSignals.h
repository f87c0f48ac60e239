// SIGINT, SIGTERM and SIGHUP caught while a command-line run stands, so that
// it stops at a point of its own choosing (between files, before a write)
// rather than where the signal finds it.
#pragma once

#include <csignal>
#include <iterator>

namespace vorn::platform {

class CaughtEndingSignals {
public:
    // With `raiseAgain`, the signal caught is raised again once the earlier
    // handlers are back, so that the run ends as that signal ends it. The
    // handlers do not restart a call they break into: a wait ends with EINTR.
    enum class AtEnd { Keep, RaiseAgain };
    explicit CaughtEndingSignals(AtEnd atEnd = AtEnd::Keep);
    ~CaughtEndingSignals();
    CaughtEndingSignals(const CaughtEndingSignals&) = delete;
    CaughtEndingSignals& operator=(const CaughtEndingSignals&) = delete;

    // The last signal caught while one stands, 0 while none.
    static int Caught();

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction earlier[std::size(Signals)]{};
    AtEnd atEnd;
};

}  // namespace vorn::platform
