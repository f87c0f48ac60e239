// DOS file handles over POSIX descriptors: every call retried on EINTR, every
// failure turned into the matching DOS error.
#include "platform/DosFile.h"

#include "platform/DosError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace vorn::platform {

namespace {

void CheckPath(const std::string& path) {
    if (path.empty()) throw DosError(DosErrorCode::FileNotFound);
    if (path.find('\0') != std::string::npos) throw DosError(DosErrorCode::BadFileName);
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

void RunHook(const FaultHook* hook, FileOperation operation, const std::string& path) {
    if (hook && *hook) (*hook)(operation, path);
}

OpenDescriptor::OpenDescriptor(int fd, std::string path, const FaultHook* hook)
    : fd(fd), path(std::move(path)), hook(hook) {}

OpenDescriptor::OpenDescriptor(OpenDescriptor&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)), hook(other.hook) {}

OpenDescriptor& OpenDescriptor::operator=(OpenDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
        hook = other.hook;
    }
    return *this;
}

OpenDescriptor::~OpenDescriptor() { Close(); }

int OpenDescriptor::Close() {
    if (fd < 0) return 0;
    return ::close(std::exchange(fd, -1));
}

std::uint64_t BinaryFile::Size() const {
    struct stat info;
    if (::fstat(file.fd, &info) != 0) ThrowDosErrorFromErrno(errno);
    return static_cast<std::uint64_t>(info.st_size);
}

void BinaryFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    if (ReadSomeAt(offset, bytes) != bytes.size()) throw DosError(DosErrorCode::InputPastEndOfFile);
}

std::size_t BinaryFile::ReadSomeAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    if (file.fd < 0) throw DosError(DosErrorCode::BadFileName);
    RunHook(file.hook, FileOperation::Read, file.path);
    // Offsets past what off_t can hold are simply past the end of any file.
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - bytes.size()) return 0;
    return ReadUpTo(file.fd, bytes.data(), bytes.size(), offset);
}

void BinaryFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (file.fd < 0) throw DosError(DosErrorCode::BadFileName);
    RunHook(file.hook, FileOperation::Write, file.path);
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - bytes.size()) throw DosError(DosErrorCode::DiskFull);
    WriteAll(file.fd, bytes.data(), bytes.size(), offset, true);
}

void BinaryFile::Close() { file.Close(); }

int OpenDataFile(const std::string& path, int flags) {
    CheckPath(path);
    // Looked at before opening, so that a device is never opened at all (some
    // act on open) and a FIFO never waits for a writer.
    struct stat before;
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        throw DosError(DosErrorCode::PathFileAccessError);
    }
    const int fd = OpenRetrying(path, flags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // ENXIO: a socket, or a FIFO put there since the look.
        if (errno == ENXIO) throw DosError(DosErrorCode::PathFileAccessError);
        ThrowDosErrorFromErrno(errno);
    }
    OpenDescriptor opened(fd, path, nullptr);
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) throw DosError(DosErrorCode::PathFileAccessError);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::exchange(opened.fd, -1);
}

int OpenReportFile(const std::string& path, bool terminalToo, std::string& why) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        why = "is no file name";
        return -1;
    }
    auto acceptable = [&](const struct stat& info, int fd) {
        return S_ISREG(info.st_mode) || (terminalToo && S_ISCHR(info.st_mode) && (fd < 0 || ::isatty(fd)));
    };
    // Looked at first, so that a device or FIFO is not even opened.
    struct stat before;
    if (::stat(path.c_str(), &before) == 0 && !acceptable(before, -1)) {
        why = "is not a regular file";
        return -1;
    }
    const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENXIO ? "is not a regular file" : std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !acceptable(info, fd)) {
        ::close(fd);
        why = "is not a regular file";
        return -1;
    }
    if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int CreateOwnFile(const std::string& path) {
    CheckPath(path);
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw DosError(DosErrorCode::PathFileAccessError);
        // Emptying in place would write through a planted link, or into every
        // other name of a hard-linked file.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowDosErrorFromErrno(errno);
    }
    const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd < 0) ThrowDosErrorFromErrno(errno);
    return fd;
}

void WriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset, bool positioned) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        ssize_t n = positioned ? ::pwrite(fd, bytes, size, static_cast<off_t>(offset)) : ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowDosErrorFromErrno(errno);
        }
        if (n == 0) throw DosError(DosErrorCode::DiskFull);
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

std::size_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowDosErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

namespace {

// The lock file as it stands in `folder`: opened, and made this user's alone.
// One another user put there is removed where the folder allows it; where it
// cannot be, the lock cannot be had.
int OpenLockFile(int folder) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd;
        do {
            fd =
                ::openat(folder, LockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        struct stat info;
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            if ((info.st_mode & 077) != 0) ::fchmod(fd, 0600);
            return fd;
        }
        const int error = fd < 0 ? errno : EEXIST;
        if (fd >= 0) ::close(fd);
        // ELOOP: a link stands there; a directory or another user's file gives EEXIST above.
        if (error != ELOOP && error != EEXIST && error != EACCES && error != EISDIR) ThrowDosErrorFromErrno(error);
        if (::unlinkat(folder, LockFileName, 0) != 0 && errno != ENOENT) break;
    }
    throw DosError(DosErrorCode::FileAlreadyOpen);
}

}  // namespace

DirectoryLock::DirectoryLock(const std::string& directory) {
    CheckPath(directory);
    OpenDescriptor opened(OpenRetrying(directory, O_RDONLY | O_DIRECTORY), directory, nullptr);
    if (opened.fd < 0) ThrowDosErrorFromErrno(errno);
    // A few rounds, for a holder that lets go and removes the file meanwhile.
    for (int round = 0; round < 8; ++round) {
        OpenDescriptor file(OpenLockFile(opened.fd), LockFileName, nullptr);
        int result;
        do {
            result = ::flock(file.fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            if (errno == EWOULDBLOCK) throw DosError(DosErrorCode::FileAlreadyOpen);
            ThrowDosErrorFromErrno(errno);
        }
        // Held only while the name still stands for the locked file: a
        // holder that has just let go removed it.
        struct stat held;
        struct stat named;
        if (::fstat(file.fd, &held) == 0 && ::fstatat(opened.fd, LockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            folder = std::move(opened);
            lockFile = std::move(file);
            return;
        }
    }
    throw DosError(DosErrorCode::FileAlreadyOpen);
}

DirectoryLock::~DirectoryLock() {
    // Removed while still held, so the next holder finds a file of its own.
    if (lockFile.fd >= 0 && folder.fd >= 0) ::unlinkat(folder.fd, LockFileName, 0);
}

void CopyBytes(const BinaryFile& source, std::uint64_t limit,
               const std::function<void(std::span<const std::uint8_t> block)>& put) {
    std::vector<std::uint8_t> buffer;
    try {
        // A mebibyte a call: a whole PWAD is copied twice per import.
        buffer.resize(std::size_t{1} << 20);
    } catch (const std::bad_alloc&) {
        throw DosError(DosErrorCode::DeviceIoError);
    }
    for (std::uint64_t offset = 0; offset < limit;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - offset));
        const std::size_t n = source.ReadSomeAt(offset, std::span(buffer.data(), want));
        if (n == 0) break;
        put(std::span<const std::uint8_t>(buffer.data(), n));
        offset += n;
    }
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace vorn::platform
