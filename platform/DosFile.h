// DOS file handles over POSIX descriptors: binary files at byte offsets, the
// opening of data files (regular files only, never blocking), the creation of
// the suite's own fixed-name files, and the lock an import holds.
#pragma once

#include "platform/DosError.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vorn::platform {

// Link: a second name given to a finished file; its failure is no error,
// the file is copied instead.
enum class FileOperation { Open, Create, Read, Write, Sync, Rename, Remove, Link };

// A seam for tests: called before every file operation with the path it works
// on; throwing DosError from it makes that operation fail.
using FaultHook = std::function<void(FileOperation, const std::string& path)>;

void RunHook(const FaultHook* hook, FileOperation operation, const std::string& path);

enum class BinaryAccess { Read, ReadWrite };

// An open descriptor with the path and fault hook its operations report to;
// closed when it goes.
struct OpenDescriptor {
    OpenDescriptor() = default;
    OpenDescriptor(int fd, std::string path, const FaultHook* hook);
    OpenDescriptor(OpenDescriptor&& other) noexcept;
    OpenDescriptor& operator=(OpenDescriptor&& other) noexcept;
    ~OpenDescriptor();
    // Closes now; returns what close(2) returned (0 when nothing was open).
    int Close();

    int fd = -1;
    std::string path;
    const FaultHook* hook = nullptr;
};

class BinaryFile {
public:
    BinaryFile() = default;
    explicit BinaryFile(OpenDescriptor file) : file(std::move(file)) {}

    bool IsOpen() const { return file.fd >= 0; }
    std::uint64_t Size() const;
    // Exactly bytes.size() bytes from `offset`; fewer left: Input past end of file.
    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
    // As many as are there, up to bytes.size(); returns the count.
    std::size_t ReadSomeAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Closes the file; a file that is not open is left alone.
    void Close();
    // The descriptor, -1 when closed; for looking at the file, not for I/O.
    int Descriptor() const { return file.fd; }

private:
    OpenDescriptor file;
};

// Opens an existing data file. Only a regular file is opened: a directory, FIFO,
// device or socket is refused at once with Path/File access error, without
// waiting for a writer or touching the device. `flags` is O_RDONLY or O_RDWR.
int OpenDataFile(const std::string& path, int flags);

// Opens for writing a file that a setting from outside names for a report
// (a snapshot, a last screen): created when missing, emptied once it is found
// to be a regular file. Anything else, a FIFO above all, is refused at once,
// without waiting for a reader; a terminal only where `terminalToo`. Returns
// -1 with `why` set when refused.
int OpenReportFile(const std::string& path, bool terminalToo, std::string& why);

// Creates one of the suite's own files under its fixed name (work copy, log),
// empty. Whatever stands under the name, a link or a file with other names,
// is removed first and never written through; a directory is refused.
int CreateOwnFile(const std::string& path);

// Writes every byte, at `offset` when `positioned`, else at the file position.
void WriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset, bool positioned);
// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
std::size_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset);

// The bytes of `source` from its start, as far as its end or `limit`, handed
// to `put` a block at a time. Memory run out for the block fails as a file
// failure does, with Device I/O error.
void CopyBytes(const BinaryFile& source, std::uint64_t limit,
               const std::function<void(std::span<const std::uint8_t> block)>& put);

// An exclusive lock on a directory, held while the object lives, that keeps
// two runs of the suite in one folder apart whoever runs them; a second run
// is refused with FolderLocked, without waiting. Each run makes a lock file
// of its own under a fresh name (".vornlock-" and six letters or digits,
// created anew, mode 0644), takes an advisory lock (flock) on it, and goes
// ahead only when no other lock file in the folder is held: a held one is a
// live run, whoever owns it. A lock file nobody holds is a leftover of an
// ended run; it blocks nobody, whoever owns it, and one of this user's is
// removed. The folder itself is never locked. The run's lock file goes when
// the lock is let go, and with the emergency end.
inline constexpr std::string_view LockFilePrefix = ".vornlock";

// The refusal of a DirectoryLock because a live run holds the folder: File
// already open, told with the lock file that is held and its owner.
class FolderLocked : public DosError {
public:
    FolderLocked(std::string lockFile, std::string owner);
    const char* what() const noexcept override { return text.c_str(); }
    const std::string& LockFile() const { return lockFile; }
    const std::string& Owner() const { return owner; }

private:
    std::string lockFile;
    std::string owner;
    std::string text;
};

class DirectoryLock {
public:
    DirectoryLock() = default;
    explicit DirectoryLock(const std::string& directory);
    ~DirectoryLock();
    DirectoryLock(DirectoryLock&&) = default;
    DirectoryLock& operator=(DirectoryLock&&) = default;
    bool Held() const { return lockFile.fd >= 0; }
    // The lock file's name in the folder.
    const std::string& Name() const { return name; }

private:
    OpenDescriptor folder;
    OpenDescriptor lockFile;
    std::string name;
    std::string noted;  // as the emergency end knows it
};

// The directory part of a path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

}  // namespace vorn::platform
