#include "platform/Writeback.h"

#include "platform/QuietThread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdint>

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
    // Where no thread can be had, the sync does it all.
    writer = StartQuietThread([fd = file.fd] { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); });
}

BackgroundWriteback::~BackgroundWriteback() {
    if (writer.joinable()) writer.join();
}

}  // namespace vorn::platform
