#include "platform/Writeback.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <csignal>
#include <cstdint>
#include <system_error>

namespace vorn::platform {

namespace {

// Below this the thread costs more than the writes it would start early.
constexpr std::uint64_t WorthFrom = std::uint64_t{8} << 20;

}  // namespace

BackgroundWriteback::BackgroundWriteback(const BinaryFile& source) {
    struct stat info;
    if (!source.IsOpen() || ::fstat(source.Descriptor(), &info) != 0 ||
        static_cast<std::uint64_t>(info.st_size) < WorthFrom) {
        return;
    }
    file = OpenDescriptor(::fcntl(source.Descriptor(), F_DUPFD_CLOEXEC, 0), "", nullptr);
    if (file.fd < 0) return;
    // Signals are the dialogue's to handle: the writer never takes one.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
        writer = std::thread([fd = file.fd] { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); });
    } catch (const std::system_error&) {
        // No thread to be had (a process limit, say): the sync does it all.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BackgroundWriteback::~BackgroundWriteback() {
    if (writer.joinable()) writer.join();
}

}  // namespace vorn::platform
