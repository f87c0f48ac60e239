// DOS-style file access: binary files at byte offsets, CR LF text files,
// suite names found ignoring letter case, and the safe replacement of a file.
// Every failure raises DosError.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vorn::platform {

enum class FileOperation { Open, Create, Read, Write, Sync, Rename, Remove };

// A seam for tests: called before every file operation with the path it works
// on; throwing DosError from it makes that operation fail.
using FaultHook = std::function<void(FileOperation, const std::string& path)>;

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

    bool IsOpen() const { return file.fd >= 0; }
    std::uint64_t Size() const;
    // Exactly bytes.size() bytes from `offset`; fewer left: Input past end of file.
    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
    // As many as are there, up to bytes.size(); returns the count.
    std::size_t ReadSomeAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Closes the file; a file that is not open is left alone.
    void Close();

private:
    friend class FileSystem;
    explicit BinaryFile(OpenDescriptor file) : file(std::move(file)) {}
    OpenDescriptor file;
};

// A text file read into memory when opened. A CR LF, a lone CR or a lone LF
// ends a line; the byte 26 (Ctrl-Z) ends the file, as DOS text mode reads it.
class TextInput {
public:
    explicit TextInput(std::string content);
    bool AtEnd() const { return position >= content.size(); }
    // The next byte without taking it, or -1 at the end.
    int PeekByte() const;
    // Takes the next byte; at the end: Input past end of file.
    std::uint8_t ReadByte();
    // The text up to the next line end, which is taken too; at the end: Input past end of file.
    std::string ReadLine();

private:
    std::string content;
    std::size_t position = 0;
};

// A text file being written; every Write reaches the file at once, so what was
// written before a failure stays in it. A file that gathers its writes (for
// hundreds of thousands of short lines) hands them on in blocks (64 KB unless
// asked otherwise), at
// Close, and, as far as the system lets it, when it is destroyed unclosed.
class TextOutput {
public:
    TextOutput() = default;
    TextOutput(TextOutput&& other) noexcept = default;
    TextOutput& operator=(TextOutput&& other) noexcept;
    ~TextOutput() { Abandon(); }

    bool IsOpen() const { return file.fd >= 0; }
    // Gathers writes into one reused buffer, written out whenever it holds `blockBytes`.
    void GatherWrites(std::size_t blockBytes = 64 * 1024) {
        gather = true;
        gatherBytes = blockBytes;
        // Room for a block and the line that fills it, so that it never grows.
        gathered.reserve(blockBytes + 4096);
    }
    void Write(std::string_view text);
    // The text followed by CR LF.
    void WriteLine(std::string_view text);
    // Writes what was gathered, then closes the file.
    void Close();

private:
    friend class FileSystem;
    explicit TextOutput(OpenDescriptor file) : file(std::move(file)) {}
    void WriteGathered();
    // Writes what was gathered as far as it can and closes, reporting nothing.
    void Abandon() noexcept;
    OpenDescriptor file;
    bool gather = false;
    std::size_t gatherBytes = 0;
    std::string gathered;
};

class FileSystem {
public:
    // `driveRoot` is the directory that stands for the root of the current drive.
    explicit FileSystem(std::string driveRoot = "/");

    BinaryFile OpenBinary(const std::string& path, BinaryAccess access);
    TextInput ReadTextFile(const std::string& path);
    // Creates the file, or empties an existing one.
    TextOutput CreateTextFile(const std::string& path);
    // A byte-for-byte copy of `from` at `to`, created or emptied first. When
    // both name the same file (by another name, a link or a different
    // spelling), nothing is written: Path/File access error.
    void CopyFile(const std::string& from, const std::string& to);
    void RemoveFile(const std::string& path);
    bool FileExists(const std::string& path) const;
    // True for an existing file that its owner may not write: what DOS showed
    // as the read-only attribute, which a rename over it would not honour.
    bool IsReadOnly(const std::string& path) const;
    // True when both paths name one existing file (the same device and inode).
    bool SameFile(const std::string& a, const std::string& b) const;

    // Replaces `target` as a whole: a temporary file beside it is written,
    // flushed to disk and renamed over it, keeping the target's permissions.
    // A failure at any point leaves the target as it was.
    void ReplaceFileSafely(const std::string& target, std::string_view content);
    // The same, with the bytes of the file `source`.
    void ReplaceFileSafelyFrom(const std::string& target, const std::string& source);

    // A bare suite file name ("modem.cfg") in the current directory: the name
    // itself when such a file exists or none matches, otherwise the existing
    // file whose name matches it ignoring letter case ("MODEM.CFG").
    std::string SuiteName(std::string_view bareName) const;
    // A DOS path from the root of the current drive ("\config.sys") as a path
    // under the drive root, each part matched ignoring letter case.
    std::string DriveRootPath(std::string_view dosPath) const;

    void SetFaultHook(FaultHook hook) { faultHook = std::move(hook); }
    // The directory that stands for the root of the current drive from now on.
    void SetDriveRoot(std::string root) { driveRoot = std::move(root); }

private:
    void Check(FileOperation operation, const std::string& path) const;
    void ReplaceWith(const std::string& target, const std::function<void(int fd, const std::string& temp)>& write);

    std::string driveRoot;
    FaultHook faultHook;
};

}  // namespace vorn::platform
