// The files a tool reaches through its Pc: data files, text files, the
// suite's own files, the lock an import holds, and the safe replacement of a
// user's file. Every failure raises DosError.
#pragma once

#include "platform/DosFile.h"
#include "platform/DosNames.h"
#include "platform/SafeReplace.h"
#include "platform/TextFiles.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

class FileSystem {
public:
    // `driveRoot` is the directory that stands for the root of the current drive.
    explicit FileSystem(std::string driveRoot = "/");

    // A regular file only: a directory, FIFO, device or socket is refused at
    // once with Path/File access error. ReadWrite also refuses a file with the
    // read-only attribute (no write permission for its owner), as DOS did.
    BinaryFile OpenBinary(const std::string& path, BinaryAccess access);
    // A regular file, opened now and read as far as the reader takes it.
    TextInput ReadTextFile(const std::string& path);
    // Creates one of the suite's own files (the import log) anew and empty,
    // never writing through a link or into other names of the old file.
    TextOutput CreateTextFile(const std::string& path);
    // A byte-for-byte copy of `from` at `to`, one of the suite's own files,
    // created anew. At most the size `from` had when it was opened is copied.
    // When both name the same file (by another name, a link or a different
    // spelling), nothing is written: Path/File access error.
    void CopyFile(const std::string& from, const std::string& to);
    // The same, from `from` only while it still names the file of `source`,
    // resolved earlier: another file there is refused with Path/File access
    // error before anything is written.
    void CopyFile(const ReplacementTarget& source, const std::string& from, const std::string& to);
    void RemoveFile(const std::string& path);
    bool FileExists(const std::string& path) const;
    // True when both paths name one existing file (the same device and inode).
    bool SameFile(const std::string& a, const std::string& b) const;

    // Takes the exclusive lock of the directory `path` lies in (through a lock
    // file of this user's there, see DirectoryLock) and holds it to the end of
    // this object, the end of the run: no other run of the suite takes it
    // meanwhile. Taken already by another: File already open.
    void LockDirectoryOf(const std::string& path);

    // A file of the suite that is incomplete until NoteFinished (the work copy
    // while it is converted). A run ended by a signal removes it through
    // RemoveUnfinished; any other ending leaves it where it is.
    void NoteUnfinished(const std::string& path);
    void NoteFinished(const std::string& path);
    void RemoveUnfinished();

    // Replaces `target` as a whole. A target this object has read (a text file,
    // a binary file) must still be the file that was read: one put at its name
    // since is refused with Path/File access error. Otherwise: a temporary file beside it is written,
    // flushed to disk and renamed over it, keeping the target's permissions and,
    // where this process may set them, its owner and group. A target with the
    // read-only attribute, or one this user may not write, is refused with
    // Path/File access error. A failure at any point leaves the target as it
    // was. The target's other hard links keep the old content.
    void ReplaceFileSafely(const std::string& target, std::string_view content);
    // The same, with the bytes of the open file `source` from its start.
    void ReplaceFileSafelyFrom(const std::string& target, const BinaryFile& source);
    // The same for a target resolved earlier: only the file that stood at its
    // name then is replaced; another file found there is refused with
    // Path/File access error and left as it is.
    void ReplaceFileSafelyFrom(const ReplacementTarget& target, const BinaryFile& source);
    // The same, with the bytes of the file `source`.
    void ReplaceFileSafelyFrom(const std::string& target, const std::string& source);
    // The target of a later replacement, its links followed now, once. With
    // `opened`, the name must stand for that open file: Path/File access error
    // otherwise.
    ReplacementTarget ResolveReplacement(const std::string& target) const;
    ReplacementTarget ResolveReplacement(const std::string& target, const BinaryFile& opened) const;
    // Whether the folder of `target` can take its replacement, tried before
    // the work that leads to it: a temporary is made and removed there.
    // Fails with the reason's DosError.
    void CheckReplaceable(const ReplacementTarget& target);
    // Every file this run replaced, as absolute paths in the order replaced:
    // the parent learns from them which file a tool converted.
    const std::vector<std::string>& ReplacedFiles() const { return replaced; }

    // A bare suite file name ("modem.cfg") in the current directory: the name
    // itself when such a file exists or none matches, otherwise the existing
    // file whose name matches it ignoring letter case ("MODEM.CFG").
    std::string SuiteName(std::string_view bareName) const;
    // A DOS path from the root of the current drive ("\config.sys") as a path
    // under the drive root, each part matched ignoring letter case.
    std::string DriveRootPath(std::string_view dosPath) const;
    // A name typed on the PC, in code page 437, as the file system holds it
    // (see NameEncoding). The routines here take names as the file system
    // holds them: a typed name goes through this first.
    std::string HostName(const std::string& typedName) const;

    void SetFaultHook(FaultHook hook) { faultHook = std::move(hook); }
    // The directory that stands for the root of the current drive from now on.
    void SetDriveRoot(std::string root) { driveRoot = std::move(root); }
    void SetNameEncoding(NameEncoding encoding) { nameEncoding = encoding; }
    NameEncoding GetNameEncoding() const { return nameEncoding; }

private:
    void Check(FileOperation operation, const std::string& path) const;
    void RemovePartialCopy(BinaryFile& copy, const std::string& path);
    // Returns the identity of the file now at the target's name.
    struct stat ReplaceWith(const ReplacementTarget& target, const std::function<void(int fd)>& write);
    void NoteRead(const std::string& path, int fd);
    // `target`, resolved now, refused when it is no longer the file read under its name.
    ReplacementTarget ResolveAsRead(const std::string& target) const;
    void NoteReplaced(const std::string& path, const struct stat& now);

    std::string driveRoot;
    FaultHook faultHook;
    NameEncoding nameEncoding = NameEncoding::Bytes;
    std::optional<DirectoryLock> lock;
    std::vector<std::string> unfinished;
    std::vector<std::string> replaced;
    // The files read, by the name they were opened under: device and inode.
    std::map<std::string, std::pair<dev_t, ino_t>> readFiles;
};

}  // namespace vorn::platform
