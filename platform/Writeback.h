// A file's bytes sent to the disk in the background: the kernel takes a
// while to queue the writes of tens of megabytes, and the caller has other
// work meanwhile. Only a hint: the sync that follows meets any failure.
#pragma once

#include "platform/DosFile.h"

#include <thread>

namespace vorn::platform {

class BackgroundWriteback {
public:
    // Starts writing what `file` holds now. Not for a file of a few
    // megabytes, which the sync sends at once, nor where no thread can be had.
    explicit BackgroundWriteback(const BinaryFile& file);
    // Waits for the writes to be queued.
    ~BackgroundWriteback();
    BackgroundWriteback(const BackgroundWriteback&) = delete;
    BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;

private:
    // A descriptor of its own, so that the file may be closed meanwhile.
    OpenDescriptor file;
    std::thread writer;
};

}  // namespace vorn::platform
