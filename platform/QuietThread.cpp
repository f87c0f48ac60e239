#include "platform/QuietThread.h"

#include <pthread.h>
#include <csignal>
#include <system_error>
#include <utility>

namespace vorn::platform {

std::thread StartQuietThread(std::function<void()> work) {
    // The new thread inherits the mask it is started under.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread started;
    try {
        started = std::thread(std::move(work));
    } catch (const std::system_error&) {}
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

}  // namespace vorn::platform
