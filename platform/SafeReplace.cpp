// Replacement of a whole file through a locked temporary beside it, keeping
// the target's permissions and, where the process may set them, its owner
// and group.
#include "platform/SafeReplace.h"

#include "platform/DosError.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorn::platform {

namespace {

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A temporary file of this run, locked from the moment it exists.
int CreateTemporary(const std::string& directory, std::string& name) {
    std::string pattern = directory + "/" + std::string(TemporaryPrefix) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) ThrowDosErrorFromErrno(errno);
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    name = buffer.data();
    return fd;
}

// The owner and group of the old file, as far as this process may give them.
void KeepOwner(int fd, const struct stat& existing) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) return;
    if (::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
        // Only root gives a file away, and only a member sets a group: the new
        // file then keeps what it was created with.
    }
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
    if (name.size() != TemporaryNameLength || !name.starts_with(TemporaryPrefix)) return false;
    for (char c : name.substr(TemporaryPrefix.size())) {
        if (!IsLetterOrDigit(c)) return false;
    }
    return true;
}

void RemoveLeftoverTemporaries(const std::string& directory) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const OpenDescriptor leftover(
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), entry->d_name,
            nullptr);
        const int fd = leftover.fd;
        if (fd < 0) continue;
        struct stat held;
        struct stat named;
        // Removed only when no run holds it, and only while the name still
        // stands for the file that was locked.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

void FileSystem::ReplaceWith(const std::string& target, const std::function<void(int fd)>& write) {
    if (target.empty()) throw DosError(DosErrorCode::FileNotFound);
    // Through a symbolic link the file it names is replaced, not the link.
    std::string realTarget = target;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        auto resolved = std::filesystem::weakly_canonical(target, error);
        if (!error) realTarget = resolved.string();
    }
    const std::string directory = DirectoryOf(realTarget);

    struct stat existing;
    const bool exists = ::stat(realTarget.c_str(), &existing) == 0;
    mode_t mode;
    if (exists) {
        if (!S_ISREG(existing.st_mode)) throw DosError(DosErrorCode::PathFileAccessError);
        // The read-only attribute, and a file this user may not write, are
        // refused as DOS refused them; a rename over the file would not.
        if (!(existing.st_mode & S_IWUSR)) throw DosError(DosErrorCode::PathFileAccessError);
        if (::access(realTarget.c_str(), W_OK) != 0) ThrowDosErrorFromErrno(errno);
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    Check(FileOperation::Create, realTarget);
    RemoveLeftoverTemporaries(directory);
    std::string temp;
    OpenDescriptor temporary(CreateTemporary(directory, temp), temp, nullptr);
    const int fd = temporary.fd;
    try {
        write(fd);
        Check(FileOperation::Sync, realTarget);
        if (exists) KeepOwner(fd, existing);
        if (::fchmod(fd, mode) != 0) ThrowDosErrorFromErrno(errno);
        if (::fsync(fd) != 0) ThrowDosErrorFromErrno(errno);
        Check(FileOperation::Rename, realTarget);
        // Renamed while still locked, so that no cleaner takes it on the way.
        if (::rename(temp.c_str(), realTarget.c_str()) != 0) ThrowDosErrorFromErrno(errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    temporary.Close();
    const OpenDescriptor renamedIn(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), directory, nullptr);
    if (renamedIn.fd >= 0) ::fsync(renamedIn.fd);
    auto named = std::filesystem::absolute(target, error);
    replaced.push_back(error ? target : named.lexically_normal().string());
}

void FileSystem::ReplaceFileSafely(const std::string& target, std::string_view content) {
    // The writes are reported under the target's name: the temporary's is of no use to anyone.
    ReplaceWith(target, [&](int fd) {
        Check(FileOperation::Write, target);
        WriteAll(fd, content.data(), content.size(), 0, false);
    });
}

void FileSystem::ReplaceFileSafelyFrom(const std::string& target, const BinaryFile& source) {
    ReplaceWith(target, [&](int fd) {
        CopyBytes(source, UINT64_MAX, [&](std::span<const std::uint8_t> block) {
            Check(FileOperation::Write, target);
            WriteAll(fd, block.data(), block.size(), 0, false);
        });
    });
}

void FileSystem::ReplaceFileSafelyFrom(const std::string& target, const std::string& source) {
    const BinaryFile input = OpenBinary(source, BinaryAccess::Read);
    ReplaceFileSafelyFrom(target, input);
}

}  // namespace vorn::platform
