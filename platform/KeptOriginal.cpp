#include "platform/KeptOriginal.h"

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/FreeNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vorn::platform {

namespace {

// The folder of `path`, made absolute, with its "/".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (folder.starts_with('/')) return folder;
    std::vector<char> here(4096);
    if (::getcwd(here.data(), here.size()) == nullptr) return folder;
    return std::string(here.data()) + "/" + folder;
}

// A copy under `name` in the folder, made only where no file has that name;
// false when one has.
bool CopyUnder(const ReplacementTarget& target, const std::string& name) {
    const int from = ::openat(target.folder.fd, target.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (from < 0) ThrowDosErrorFromErrno(errno);
    OpenDescriptor source(from, target.name, nullptr);
    const int to = ::openat(target.folder.fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (to < 0 && errno == EEXIST) return false;
    if (to < 0) ThrowDosErrorFromErrno(errno);
    OpenDescriptor copy(to, name, nullptr);
    try {
        std::vector<std::uint8_t> block(256 * 1024);
        for (std::uint64_t at = 0;;) {
            const std::size_t got = ReadUpTo(from, block.data(), block.size(), at);
            if (got == 0) break;
            WriteAll(to, block.data(), got, at, true);
            at += got;
        }
        if (::fsync(to) != 0) ThrowDosErrorFromErrno(errno);
    } catch (...) {
        ::unlinkat(target.folder.fd, name.c_str(), 0);
        throw;
    }
    return true;
}

}  // namespace

std::string KeptOriginalName(const std::string& name, int attempt) { return NumberedName(name, ".original", attempt); }

std::string KeepOriginal(const ReplacementTarget& target) {
    if (!target.exists) throw DosError(DosErrorCode::FileNotFound);
    for (int attempt = 1; attempt <= MaxFreeNameTries; ++attempt) {
        const std::string name = KeptOriginalName(target.name, attempt);
        if (::linkat(target.folder.fd, target.name.c_str(), target.folder.fd, name.c_str(), 0) == 0) {
            return FolderOf(target.resolvedPath) + name;
        }
        if (errno == EEXIST) continue;
        // A file system without a second link to a file: a copy does.
        if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK) ThrowDosErrorFromErrno(errno);
        if (CopyUnder(target, name)) return FolderOf(target.resolvedPath) + name;
    }
    throw DosError(DosErrorCode::PathFileAccessError);
}

}  // namespace vorn::platform
