// The file steps the tools take, over the DOS file handles.
#include "platform/FileSystem.h"

#include "platform/DosError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

namespace vorn::platform {

FileSystem::FileSystem(std::string driveRoot) : driveRoot(std::move(driveRoot)) {}

BinaryFile FileSystem::OpenBinary(const std::string& path, BinaryAccess access) {
    Check(FileOperation::Open, path);
    const int fd = OpenDataFile(path, access == BinaryAccess::Read ? O_RDONLY : O_RDWR);
    BinaryFile file(OpenDescriptor(fd, path, &faultHook));
    replacer.NoteRead(path, fd);
    struct stat info;
    // Root may open any file for writing; the read-only attribute holds for all.
    if (access == BinaryAccess::ReadWrite && ::fstat(fd, &info) == 0 && !(info.st_mode & S_IWUSR)) {
        throw DosError(DosErrorCode::PathFileAccessError);
    }
    return file;
}

TextInput FileSystem::ReadTextFile(const std::string& path) {
    Check(FileOperation::Open, path);
    OpenDescriptor file(OpenDataFile(path, O_RDONLY), path, &faultHook);
    replacer.NoteRead(path, file.fd);
    Check(FileOperation::Read, path);
    return TextInput(std::move(file));
}

TextOutput FileSystem::CreateTextFile(const std::string& path) {
    Check(FileOperation::Create, path);
    return TextOutput(OpenDescriptor(CreateOwnFile(path), path, &faultHook));
}

void FileSystem::CopyFile(const std::string& from, const std::string& to) { CopyFile(ReplacementTarget(), from, to); }

void FileSystem::CopyFile(const ReplacementTarget& expected, const std::string& from, const std::string& to) {
    BinaryFile source = OpenBinary(from, BinaryAccess::Read);
    if (!expected.name.empty() && !IsTargetFile(expected, source.Descriptor())) {
        throw DosError(DosErrorCode::PathFileAccessError);
    }
    // Creating the target removes the old one, which would lose a source that is the same file.
    if (SameFile(from, to)) throw DosError(DosErrorCode::PathFileAccessError);
    // A file that grows while it is copied (or claims more than it holds) is
    // copied only as far as it reached when it was tested.
    const std::uint64_t size = source.Size();
    Check(FileOperation::Create, to);
    BinaryFile target(OpenDescriptor(CreateOwnFile(to), to, &faultHook));
    // Memory run out fails as a file failure does, into the step's trap. A
    // copy that fails part-way is of no use and may hold the disk full: it goes.
    try {
        std::uint64_t offset = 0;
        CopyBytes(source, size, [&](std::span<const std::uint8_t> block) {
            target.WriteAt(offset, block);
            offset += block.size();
        });
    } catch (...) {
        RemovePartialCopy(target, to);
        throw;
    }
    target.Close();
}

void FileSystem::RemovePartialCopy(BinaryFile& copy, const std::string& path) {
    // Only while the name still stands for the copy this run made.
    struct stat made;
    struct stat named;
    if (::fstat(copy.Descriptor(), &made) == 0 && ::lstat(path.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino) {
        ::unlink(path.c_str());
    }
    copy.Close();
}

void FileSystem::RemoveFile(const std::string& path) {
    Check(FileOperation::Remove, path);
    if (path.empty()) throw DosError(DosErrorCode::FileNotFound);
    if (::unlink(path.c_str()) != 0) ThrowDosErrorFromErrno(errno);
}

bool FileSystem::FileExists(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileSystem::SameFile(const std::string& a, const std::string& b) const {
    struct stat one;
    struct stat two;
    if (a.empty() || b.empty() || ::stat(a.c_str(), &one) != 0 || ::stat(b.c_str(), &two) != 0) return false;
    return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

void FileSystem::LockDirectoryOf(const std::string& path) {
    if (lock) return;
    lock.emplace(DirectoryOf(path));
}

void FileSystem::ReplaceFileSafelyFrom(const std::string& target, const std::string& source) {
    const BinaryFile input = OpenBinary(source, BinaryAccess::Read);
    replacer.ReplaceFileSafelyFrom(target, input);
}

}  // namespace vorn::platform
