// Replacement of a whole file through a locked, marked temporary beside it,
// keeping the target's permissions and, where the process may set them, its
// owner and group. The target is the file that stood at its name when it was
// resolved: a file put there since is refused, never overwritten.
#include "platform/SafeReplace.h"

#include "platform/DosError.h"
#include "platform/FreeNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace vorn::platform {

namespace {

constexpr char MarkValue[] = "1";

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool SameIdentity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string RandomTemporaryName() {
    return std::string(TemporaryPrefix) + RandomNameLetters(6) + std::string(TemporarySuffix);
}

// A temporary file of this run in `folder`, locked and marked from the moment it exists.
int CreateTemporary(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = RandomTemporaryName();
        int fd;
        do {
            fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) ThrowDosErrorFromErrno(errno);
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
        // A file system without extended attributes keeps no mark: a temporary
        // left there is then never removed, which costs space, never a file.
        ::fsetxattr(fd, TemporaryMark, MarkValue, sizeof MarkValue - 1, 0);
        return fd;
    }
    throw DosError(DosErrorCode::PathFileAccessError);
}

bool CarriesMark(int fd) {
    char value[sizeof MarkValue] = {};
    return ::fgetxattr(fd, TemporaryMark, value, sizeof value) == static_cast<ssize_t>(sizeof MarkValue - 1) &&
           std::string_view(value, sizeof MarkValue - 1) == std::string_view(MarkValue, sizeof MarkValue - 1);
}

void RemoveLeftoversIn(int folder) {
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listed < 0) return;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        const OpenDescriptor leftover(
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), entry->d_name,
            nullptr);
        const int fd = leftover.fd;
        if (fd < 0) continue;
        struct stat held;
        struct stat named;
        // Removed only when it is ours by proof, no run holds it, and the name
        // still stands for the file that was looked at.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && CarriesMark(fd) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameIdentity(named, held)) {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

bool RenameUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// The temporary put in the target's place. Where the file system can swap two
// names at once, the swap is made and then checked: if the old name held
// another file than the one resolved, it is swapped back and refused, so no
// moment exists in which a file put there is lost. `keepTemporaryName` is set
// when the temporary's name may no longer hold our temporary.
void PutInPlace(const ReplacementTarget& target, const std::string& temp, bool& keepTemporaryName) {
    const int folder = target.folder.fd;
    const char* name = target.name.c_str();
    if (!target.exists) {
        if (::renameat2(folder, temp.c_str(), folder, name, RENAME_NOREPLACE) == 0) return;
        if (errno == EEXIST) throw DosError(DosErrorCode::PathFileAccessError);
        if (!RenameUnsupported(errno)) ThrowDosErrorFromErrno(errno);
    } else if (::renameat2(folder, temp.c_str(), folder, name, RENAME_EXCHANGE) == 0) {
        struct stat old;
        if (::fstatat(folder, temp.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && SameIdentity(old, target.identity)) {
            ::unlinkat(folder, temp.c_str(), 0);
            return;
        }
        if (::renameat2(folder, temp.c_str(), folder, name, RENAME_EXCHANGE) != 0) keepTemporaryName = true;
        throw DosError(DosErrorCode::PathFileAccessError);
    } else if (errno == ENOENT) {
        throw DosError(DosErrorCode::PathFileAccessError);
    } else if (!RenameUnsupported(errno)) {
        ThrowDosErrorFromErrno(errno);
    }
    // No swap here: the name is checked once more just before the rename.
    struct stat now;
    const bool present = ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (present != target.exists || (present && !SameIdentity(now, target.identity))) {
        throw DosError(DosErrorCode::PathFileAccessError);
    }
    if (::renameat(folder, temp.c_str(), folder, name) != 0) ThrowDosErrorFromErrno(errno);
}

// The owner and group of the old file, as far as this process may give them.
void KeepOwner(int fd, const struct stat& existing) {
    if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) return;
    if (::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
        // Only root gives a file away, and only a member sets a group: the new
        // file then keeps what it was created with.
    }
}

// The mode the replacement gets, once the target is found still to be the
// file resolved and one this user may write.
mode_t CheckTarget(const ReplacementTarget& target) {
    struct stat now;
    const bool present = ::fstatat(target.folder.fd, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!target.exists) {
        if (present) throw DosError(DosErrorCode::PathFileAccessError);
        mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }
    if (!present || !SameIdentity(now, target.identity) || !S_ISREG(now.st_mode)) {
        throw DosError(DosErrorCode::PathFileAccessError);
    }
    // The read-only attribute, and a file this user may not write, are
    // refused as DOS refused them; a rename over the file would not.
    if (!(now.st_mode & S_IWUSR)) throw DosError(DosErrorCode::PathFileAccessError);
    if (::faccessat(target.folder.fd, target.name.c_str(), W_OK, 0) != 0) ThrowDosErrorFromErrno(errno);
    return now.st_mode & 07777;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
    if (name.size() != TemporaryNameLength || !name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix)) {
        return false;
    }
    for (char c :
         name.substr(TemporaryPrefix.size(), TemporaryNameLength - TemporaryPrefix.size() - TemporarySuffix.size())) {
        if (!IsLetterOrDigit(c)) return false;
    }
    return true;
}

void RemoveLeftoverTemporaries(const std::string& directory) {
    const OpenDescriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), directory, nullptr);
    if (folder.fd >= 0) RemoveLeftoversIn(folder.fd);
}

bool IsTargetFile(const ReplacementTarget& target, int fd) {
    struct stat info;
    return target.exists && fd >= 0 && ::fstat(fd, &info) == 0 && SameIdentity(info, target.identity);
}

ReplacementTarget ResolveReplacement(const std::string& target) {
    if (target.empty()) throw DosError(DosErrorCode::FileNotFound);
    if (target.find('\0') != std::string::npos) throw DosError(DosErrorCode::BadFileName);
    ReplacementTarget resolved;
    std::error_code error;
    auto named = std::filesystem::absolute(target, error);
    resolved.reportedPath = error ? target : named.lexically_normal().string();
    // Through a symbolic link the file it names is replaced, not the link;
    // the link is followed here, once.
    resolved.resolvedPath = target;
    if (std::filesystem::is_symlink(target, error)) {
        auto real = std::filesystem::weakly_canonical(target, error);
        if (!error) resolved.resolvedPath = real.string();
    }
    const auto slash = resolved.resolvedPath.rfind('/');
    resolved.name = slash == std::string::npos ? resolved.resolvedPath : resolved.resolvedPath.substr(slash + 1);
    if (resolved.name.empty()) throw DosError(DosErrorCode::PathFileAccessError);
    const std::string directory = DirectoryOf(resolved.resolvedPath);
    resolved.folder = OpenDescriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), directory, nullptr);
    if (resolved.folder.fd < 0) ThrowDosErrorFromErrno(errno);
    if (::fstatat(resolved.folder.fd, resolved.name.c_str(), &resolved.identity, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(resolved.identity.st_mode)) throw DosError(DosErrorCode::PathFileAccessError);
        resolved.exists = true;
    } else if (errno != ENOENT) {
        ThrowDosErrorFromErrno(errno);
    }
    return resolved;
}

ReplacementTarget ResolveReplacement(const std::string& target, const BinaryFile& opened) {
    ReplacementTarget resolved = ResolveReplacement(target);
    // The name must stand for the file that was opened through it.
    if (!IsTargetFile(resolved, opened.Descriptor())) throw DosError(DosErrorCode::PathFileAccessError);
    return resolved;
}

void SafeReplacer::CheckReplaceable(const ReplacementTarget& target) {
    Check(FileOperation::Create, target.resolvedPath);
    std::string temp;
    OpenDescriptor probe(CreateTemporary(target.folder.fd, temp), temp, nullptr);
    ::unlinkat(target.folder.fd, temp.c_str(), 0);
}

mode_t SafeReplacer::PrepareReplacement(const ReplacementTarget& target) {
    const mode_t mode = CheckTarget(target);
    Check(FileOperation::Create, target.resolvedPath);
    RemoveLeftoversIn(target.folder.fd);
    return mode;
}

struct stat SafeReplacer::ReplaceWith(const ReplacementTarget& target, const std::function<void(int fd)>& write) {
    const mode_t mode = PrepareReplacement(target);
    std::string temp;
    OpenDescriptor temporary(CreateTemporary(target.folder.fd, temp), temp, nullptr);
    return PutTemporaryInPlace(target, mode, temporary, temp, write, nullptr);
}

struct stat SafeReplacer::PutTemporaryInPlace(const ReplacementTarget& target, mode_t mode, OpenDescriptor& temporary,
                                              const std::string& temp, const std::function<void(int fd)>& write,
                                              const struct stat* linkedFrom) {
    const int fd = temporary.fd;
    bool keepTemporaryName = false;
    try {
        write(fd);
        Check(FileOperation::Sync, target.resolvedPath);
        if (target.exists) KeepOwner(fd, target.identity);
        if (::fchmod(fd, mode) != 0) ThrowDosErrorFromErrno(errno);
        if (::fsync(fd) != 0) ThrowDosErrorFromErrno(errno);
        Check(FileOperation::Rename, target.resolvedPath);
        // Put in place while still locked, so that no cleaner takes it on the way.
        PutInPlace(target, temp, keepTemporaryName);
    } catch (...) {
        if (!keepTemporaryName) ::unlinkat(target.folder.fd, temp.c_str(), 0);
        // A linked file lives on under its own name: it goes back to what it was.
        if (linkedFrom) {
            if (::fchown(fd, linkedFrom->st_uid, linkedFrom->st_gid) != 0) {
                // Only a change made above is undone, and that one this process may undo.
            }
            ::fchmod(fd, linkedFrom->st_mode & 07777);
            ::fremovexattr(fd, TemporaryMark);
        }
        throw;
    }
    // In place it is the user's file, no longer a temporary.
    ::fremovexattr(fd, TemporaryMark);
    struct stat now {};
    ::fstat(fd, &now);
    temporary.Close();
    ::fsync(target.folder.fd);
    replaced.push_back(target.reportedPath);
    return now;
}

void SafeReplacer::ReplaceFileSafely(const std::string& target, std::string_view content) {
    // The writes are reported under the target's name: the temporary's is of no use to anyone.
    const struct stat now = ReplaceWith(ResolveAsRead(target), [&](int fd) {
        Check(FileOperation::Write, target);
        WriteAll(fd, content.data(), content.size(), 0, false);
    });
    NoteReplaced(target, now);
}

namespace {

// Copies `left` bytes of `source` from `from` to `fd` through a buffer.
void CopyThroughBuffer(const BinaryFile& source, std::uint64_t from, std::uint64_t left, int fd) {
    // Not zeroed first: every byte of it is read into before it is written.
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 20));
    const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    while (left > 0) {
        const auto part =
            std::span(block.get(), size).first(static_cast<std::size_t>(std::min<std::uint64_t>(left, size)));
        source.ReadAt(from, part);
        WriteAll(fd, part.data(), part.size(), 0, false);
        from += part.size();
        left -= part.size();
    }
}

// Copies `size` bytes of `source` from `offset` to the end of what `fd` has
// written, in the kernel where the two files allow it, else through a buffer.
// A run that lands at another place within a page than it is read from goes
// through the buffer too: the kernel then splits every page it copies, and
// takes half as long again as a read and a write.
void CopyRun(const BinaryFile& source, std::uint64_t offset, std::uint64_t size, int fd) {
    static const auto pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const off64_t at = ::lseek64(fd, 0, SEEK_CUR);
    if (at >= 0 && (offset - static_cast<std::uint64_t>(at)) % pageSize != 0) {
        CopyThroughBuffer(source, offset, size, fd);
        return;
    }
    off64_t from = static_cast<off64_t>(offset);
    std::uint64_t left = size;
    while (left > 0) {
        const ssize_t copied = ::copy_file_range(source.Descriptor(), &from, fd, nullptr,
                                                 static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 30)), 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied == 0) throw DosError(DosErrorCode::InputPastEndOfFile);
        if (copied < 0) {
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF) {
                ThrowDosErrorFromErrno(errno);
            }
            CopyThroughBuffer(source, static_cast<std::uint64_t>(from), left, fd);
            return;
        }
        left -= static_cast<std::uint64_t>(copied);
    }
}

// Starts the disk writes of a file being streamed every few megabytes, so
// that they run while the rest is copied and the sync before the rename
// waits only for the last of them. Only a hint: the sync still reports any
// failure.
class WritebackStarter {
public:
    explicit WritebackStarter(int fd) : fd_(fd) {}
    void Written(std::uint64_t bytes) {
        written_ += bytes;
        if (written_ - started_ < Step) return;
        ::sync_file_range(fd_, static_cast<off64_t>(started_), static_cast<off64_t>(written_ - started_),
                          SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }

private:
    static constexpr std::uint64_t Step = std::uint64_t{8} << 20;
    int fd_;
    std::uint64_t written_ = 0, started_ = 0;
};

}  // namespace

void SafeReplacer::ReplaceFileSafelyStreamed(const std::string& target,
                                             const std::function<void(const ContentSink& sink)>& write) {
    const struct stat now = ReplaceWith(ResolveAsRead(target), [&](int fd) {
        WritebackStarter writeback(fd);
        const ContentSink sink{.put =
                                   [&](std::span<const std::uint8_t> bytes) {
                                       Check(FileOperation::Write, target);
                                       WriteAll(fd, bytes.data(), bytes.size(), 0, false);
                                       writeback.Written(bytes.size());
                                   },
                               .copy =
                                   [&](const BinaryFile& source, std::uint64_t offset, std::uint64_t size) {
                                       Check(FileOperation::Write, target);
                                       CopyRun(source, offset, size, fd);
                                       writeback.Written(size);
                                   }};
        write(sink);
    });
    NoteReplaced(target, now);
}

std::function<void(int fd)> SafeReplacer::CopyInto(const ReplacementTarget& target, const BinaryFile& source) const {
    return [this, &target, &source](int fd) {
        WritebackStarter writeback(fd);
        CopyBytes(source, UINT64_MAX, [&](std::span<const std::uint8_t> block) {
            Check(FileOperation::Write, target.resolvedPath);
            WriteAll(fd, block.data(), block.size(), 0, false);
            writeback.Written(block.size());
        });
    };
}

void SafeReplacer::ReplaceFileSafelyFrom(const ReplacementTarget& target, const BinaryFile& source) {
    ReplaceWith(target, CopyInto(target, source));
}

namespace {

bool HasAttribute(int fd, const char* name) { return ::fgetxattr(fd, name, nullptr, 0) >= 0; }

// Whether `file` (open as `fd`) may stand in the temporary's place beside the
// target: a regular file of one name on the folder's file system. Its access
// rules must come out as a temporary made in the folder would have them, so a
// folder that hands its files a default ACL, or its group (set-group-ID) where
// the file has another, or a file that carries an ACL of its own (from the
// folder it was made in), is copied instead.
bool CanLink(const struct stat& file, int fd, int folder) {
    struct stat there;
    return S_ISREG(file.st_mode) && file.st_nlink == 1 && ::fstat(folder, &there) == 0 && there.st_dev == file.st_dev &&
           (!(there.st_mode & S_ISGID) || there.st_gid == file.st_gid) &&
           !HasAttribute(folder, "system.posix_acl_default") && !HasAttribute(fd, "system.posix_acl_access");
}

}  // namespace

bool SafeReplacer::PutsInPlace(const ReplacementTarget& target, const BinaryFile& finished) {
    struct stat file;
    return target.exists && finished.Descriptor() >= 0 && ::fstat(finished.Descriptor(), &file) == 0 &&
           CanLink(file, finished.Descriptor(), target.folder.fd);
}

OpenDescriptor SafeReplacer::LinkTemporary(const ReplacementTarget& target, int source, std::string& name,
                                           struct stat& before) {
    // Another name of the file would become one of the user's file; another
    // file system cannot hold a link to it.
    if (!target.exists || source < 0 || ::fstat(source, &before) != 0 || !CanLink(before, source, target.folder.fd))
        return {};
    // Opened anew, not duplicated: the lock below is then this file
    // description's alone, and goes when it closes, whatever the caller holds.
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(source);
    OpenDescriptor file(::open(byDescriptor.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC), byDescriptor, nullptr);
    struct stat opened;
    if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !SameIdentity(opened, before) ||
        ::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
        return {};
    }
    // Locked and marked before any temporary name stands for it, as a created temporary is.
    ::fsetxattr(file.fd, TemporaryMark, MarkValue, sizeof MarkValue - 1, 0);
    const std::string reopened = "/proc/self/fd/" + std::to_string(file.fd);
    bool linked = false;
    try {
        bool refused = false;
        try {
            Check(FileOperation::Link, target.resolvedPath);
        } catch (const DosError&) {
            // A refused link is no failure: the copy is made instead.
            refused = true;
        }
        for (int attempt = 0; !refused && !linked && attempt < 100; ++attempt) {
            name = RandomTemporaryName();
            // By the descriptor, never by a name that may stand for another file by now.
            if (::linkat(AT_FDCWD, reopened.c_str(), target.folder.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                linked = true;
            } else if (errno != EEXIST) {
                break;
            }
        }
        // A name given to it meanwhile by another would be the user's file's too.
        if (linked && (::fstat(file.fd, &opened) != 0 || opened.st_nlink != 2)) {
            ::unlinkat(target.folder.fd, name.c_str(), 0);
            linked = false;
        }
    } catch (...) {
        if (linked) ::unlinkat(target.folder.fd, name.c_str(), 0);
        ::fremovexattr(file.fd, TemporaryMark);
        throw;
    }
    if (linked) return file;
    ::fremovexattr(file.fd, TemporaryMark);
    return {};
}

void SafeReplacer::ReplaceFileSafelyWith(const ReplacementTarget& target, const BinaryFile& finished) {
    const mode_t mode = PrepareReplacement(target);
    std::string temp;
    struct stat before {};
    OpenDescriptor temporary = LinkTemporary(target, finished.Descriptor(), temp, before);
    if (temporary.fd >= 0) {
        // Nothing to write: the content is there already. The step is still
        // reported, so that a failure there fails the replacement as a copy's would.
        PutTemporaryInPlace(
            target, mode, temporary, temp, [&](int) { Check(FileOperation::Write, target.resolvedPath); }, &before);
        return;
    }
    temporary = OpenDescriptor(CreateTemporary(target.folder.fd, temp), temp, nullptr);
    PutTemporaryInPlace(target, mode, temporary, temp, CopyInto(target, finished), nullptr);
}

void SafeReplacer::ReplaceFileSafelyFrom(const std::string& target, const BinaryFile& source) {
    ReplacementTarget resolved = ResolveAsRead(target);
    ReplaceFileSafelyFrom(resolved, source);
    struct stat now;
    if (::fstatat(resolved.folder.fd, resolved.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0) NoteReplaced(target, now);
}

void SafeReplacer::NoteRead(const std::string& path, int fd) {
    struct stat info;
    if (::fstat(fd, &info) == 0) readFiles[path] = {info.st_dev, info.st_ino};
}

void SafeReplacer::NoteReplaced(const std::string& path, const struct stat& now) {
    if (auto read = readFiles.find(path); read != readFiles.end()) read->second = {now.st_dev, now.st_ino};
}

ReplacementTarget SafeReplacer::ResolveAsRead(const std::string& target) const {
    ReplacementTarget resolved = ResolveReplacement(target);
    const auto read = readFiles.find(target);
    if (read != readFiles.end() && (!resolved.exists || resolved.identity.st_dev != read->second.first ||
                                    resolved.identity.st_ino != read->second.second)) {
        throw DosError(DosErrorCode::PathFileAccessError);
    }
    return resolved;
}

}  // namespace vorn::platform
