// DOS file handles over POSIX descriptors: every call retried on EINTR, every
// failure turned into the matching DOS error.
#include "platform/DosFile.h"

#include "platform/DosError.h"
#include "platform/EmergencyRestore.h"
#include "platform/FreeNames.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/random.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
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

FolderLocked::FolderLocked(std::string lockFile, std::string owner)
    : DosError(DosErrorCode::FileAlreadyOpen),
      lockFile(std::move(lockFile)),
      owner(std::move(owner)),
      text("another run of the suite works in this folder (its lock " + this->lockFile + " is held, owner " +
           this->owner + ")") {}

namespace {

constexpr std::size_t LockNameLength = LockFilePrefix.size() + 7;  // ".vornlock-" and six

// A lock file of the suite: one of this build's, or the single ".vornlock" of
// builds before it, which held it the same way.
bool IsLockName(std::string_view name) {
    if (name == LockFilePrefix) return true;
    if (name.size() != LockNameLength || !name.starts_with(LockFilePrefix) || name[LockFilePrefix.size()] != '-') {
        return false;
    }
    return std::all_of(name.begin() + LockFilePrefix.size() + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string RandomLockName() {
    return std::string(LockFilePrefix) + "-" + RandomNameLetters(LockNameLength - LockFilePrefix.size() - 1);
}

bool TryLock(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool StillNamed(int folder, const std::string& name, int fd) {
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::string UserName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? entry->pw_name : "uid " + std::to_string(uid);
}

// A new lock file of this run's in `folder`, under a name nobody could take
// first, readable by all so that every user's run can test it.
OpenDescriptor CreateLockFile(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomLockName();
        int fd;
        do {
            fd = ::openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) ThrowDosErrorFromErrno(errno);
        ::fchmod(fd, 0644);  // whatever the umask
        return OpenDescriptor(fd, name, nullptr);
    }
    throw DosError(DosErrorCode::PathFileAccessError);
}

struct HeldLock {
    std::string name;
    uid_t owner = 0;
};

// The first lock file in `folder`, other than `own`, that a live run holds.
// Leftovers of this user's that nobody holds are removed on the way.
std::optional<HeldLock> FindHeldLock(int folder, const std::string& own) {
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) ThrowDosErrorFromErrno(errno);
    DIR* entries = ::fdopendir(listed);
    if (entries == nullptr) {
        ::close(listed);
        ThrowDosErrorFromErrno(errno);
    }
    std::optional<HeldLock> found;
    while (!found) {
        const dirent* entry = ::readdir(entries);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name == own || !IsLockName(name)) continue;
        int fd;
        do {
            fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        // What cannot be opened for reading, or is no regular file, no run of the suite can hold.
        if (fd < 0) continue;
        const OpenDescriptor file(fd, name, nullptr);
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!TryLock(fd)) {
            found = HeldLock{name, info.st_uid};
        } else if (info.st_uid == ::geteuid() && name != LockFilePrefix && StillNamed(folder, name, fd)) {
            // Removed while locked, so that no run can take it meanwhile.
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
    ::closedir(entries);
    return found;
}

std::string Shown(const std::string& directory, const std::string& name) {
    return directory == "." ? name : (directory.ends_with('/') ? directory : directory + "/") + name;
}

}  // namespace

DirectoryLock::DirectoryLock(const std::string& directory) {
    CheckPath(directory);
    OpenDescriptor opened(OpenRetrying(directory, O_RDONLY | O_DIRECTORY), directory, nullptr);
    if (opened.fd < 0) ThrowDosErrorFromErrno(errno);
    // A few rounds: two runs that start at once may each find the other's
    // lock held and both step back; after a short pause one of them wins.
    std::optional<HeldLock> held;
    for (int round = 0; round < 8; ++round) {
        if (round > 0) {
            unsigned char pause = 0;
            if (::getrandom(&pause, 1, 0) != 1) pause = static_cast<unsigned char>(std::rand());
            ::usleep(2000 + 100 * pause);
        }
        std::string made;
        OpenDescriptor file = CreateLockFile(opened.fd, made);
        // Another run's look at it may hold it for a moment; such a look never removes it.
        const bool locked = TryLock(file.fd) && StillNamed(opened.fd, made, file.fd);
        if (locked) held = FindHeldLock(opened.fd, made);
        if (locked && !held) {
            folder = std::move(opened);
            lockFile = std::move(file);
            name = std::move(made);
            // The emergency end removes it too.
            std::error_code ignored;
            noted = std::filesystem::absolute(Shown(directory, name), ignored).string();
            NoteUnfinishedFile(noted);
            return;
        }
        ::unlinkat(opened.fd, made.c_str(), 0);
    }
    if (!held) throw DosError(DosErrorCode::FileAlreadyOpen);
    throw FolderLocked(Shown(directory, held->name), UserName(held->owner));
}

DirectoryLock::~DirectoryLock() {
    // Removed while still held, so that no other run takes it for a leftover meanwhile.
    if (lockFile.fd >= 0 && folder.fd >= 0) {
        ::unlinkat(folder.fd, name.c_str(), 0);
        ForgetUnfinishedFile(noted);
    }
}

void CopyBytes(const BinaryFile& source, std::uint64_t limit,
               const std::function<void(std::span<const std::uint8_t> block)>& put) {
    // A mebibyte a call at most (a whole PWAD is copied twice per import), and
    // left unfilled: every byte of it is read into before it is put, and a
    // small file's copy should not pay for clearing a mebibyte.
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::uint64_t{1} << 20));
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[std::max<std::size_t>(size, 1)]);
    if (!buffer) throw DosError(DosErrorCode::DeviceIoError);
    for (std::uint64_t offset = 0; offset < limit;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - offset));
        const std::size_t n = source.ReadSomeAt(offset, std::span(buffer.get(), want));
        if (n == 0) break;
        put(std::span<const std::uint8_t>(buffer.get(), n));
        offset += n;
    }
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace vorn::platform
