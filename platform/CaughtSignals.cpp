/*
 * Keeps the latest ending signal in one process-wide variable that the handler writes and Caught
 * reads.
 */
#include "platform/CaughtSignals.h"

namespace vorn::platform {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void NoteSignal(int signal) { caught = signal; }

}  // namespace

CaughtEndingSignals::CaughtEndingSignals(AtEnd atEnd) : atEnd(atEnd) {
    // Cleared before the handlers go in, so that no signal they note is lost.
    caught = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < std::size(Signals); ++k) ::sigaction(Signals[k], &action, &earlier[k]);
}

CaughtEndingSignals::~CaughtEndingSignals() {
    for (std::size_t k = 0; k < std::size(Signals); ++k) ::sigaction(Signals[k], &earlier[k], nullptr);
    // Only after the loop, or NoteSignal would merely note it again.
    if (atEnd == AtEnd::RaiseAgain && caught != 0) ::raise(caught);
}

int CaughtEndingSignals::Caught() { return caught; }

}  // namespace vorn::platform
