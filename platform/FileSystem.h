// The files a tool reaches through its Pc: data files, text files, the
// suite's own files, the lock an import holds, and the safe replacement of a
// user's file. Every failure raises DosError. The opening, copying and
// removing are this file's own; the rest is handed to the unit that does it:
// names to DosNames, replacements to SafeReplace, unfinished files to
// EmergencyRestore.
#pragma once

#include "platform/DosFile.h"
#include "platform/DosNames.h"
#include "platform/EmergencyRestore.h"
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
    // The files opened through it report to its fault hook.
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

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
    void NoteUnfinished(const std::string& path) { unfinished.Note(path); }
    void NoteFinished(const std::string& path) { unfinished.Finished(path); }
    void RemoveUnfinished() { unfinished.RemoveAll(); }

    // Replaces `target` as a whole, only while it is still the file this run
    // read under its name: see SafeReplacer.
    void ReplaceFileSafely(const std::string& target, std::string_view content) {
        replacer.ReplaceFileSafely(target, content);
    }
    void ReplaceFileSafelyStreamed(const std::string& target,
                                   const std::function<void(const SafeReplacer::ContentSink& sink)>& write) {
        replacer.ReplaceFileSafelyStreamed(target, write);
    }
    void ReplaceFileSafelyFrom(const std::string& target, const BinaryFile& source) {
        replacer.ReplaceFileSafelyFrom(target, source);
    }
    void ReplaceFileSafelyFrom(const ReplacementTarget& target, const BinaryFile& source) {
        replacer.ReplaceFileSafelyFrom(target, source);
    }
    // The same with `finished` itself put in place where it can be, which the
    // caller writes no more and afterwards removes by its own name.
    void ReplaceFileSafelyWith(const ReplacementTarget& target, const BinaryFile& finished) {
        replacer.ReplaceFileSafelyWith(target, finished);
    }
    static bool PutsInPlace(const ReplacementTarget& target, const BinaryFile& finished) {
        return SafeReplacer::PutsInPlace(target, finished);
    }
    // The same, with the bytes of the file `source`.
    void ReplaceFileSafelyFrom(const std::string& target, const std::string& source);
    ReplacementTarget ResolveReplacement(const std::string& target) const {
        return platform::ResolveReplacement(target);
    }
    ReplacementTarget ResolveReplacement(const std::string& target, const BinaryFile& opened) const {
        return platform::ResolveReplacement(target, opened);
    }
    void CheckReplaceable(const ReplacementTarget& target) { replacer.CheckReplaceable(target); }
    // Every file this run replaced, as absolute paths in the order replaced:
    // the parent learns from them which file a tool converted.
    const std::vector<std::string>& ReplacedFiles() const { return replacer.ReplacedFiles(); }
    // Told to the parent beside them (LastScreen.h): the original of a
    // replaced file kept beside it, and a file given to the tool that it refused.
    void NoteKeptOriginal(const std::string& path) { keptOriginals.push_back(path); }
    const std::vector<std::string>& KeptOriginals() const { return keptOriginals; }
    void NoteRefusedFile(const std::string& path) { refusedFiles.push_back(path); }
    const std::vector<std::string>& RefusedFiles() const { return refusedFiles; }

    // A bare suite file name ("modem.cfg") in the current directory: the name
    // itself when such a file exists or none matches, otherwise the existing
    // file whose name matches it ignoring letter case ("MODEM.CFG").
    std::string SuiteName(std::string_view bareName) const { return MatchInDirectory("", std::string(bareName)); }
    // A DOS path from the root of the current drive ("\config.sys") as a path
    // under the drive root, each part matched ignoring letter case.
    std::string DriveRootPath(std::string_view dosPath) const { return DriveRootPathUnder(driveRoot, dosPath); }
    // A name typed on the PC, in code page 437, as the file system holds it
    // (see NameEncoding). The routines here take names as the file system
    // holds them: a typed name goes through this first.
    std::string HostName(const std::string& typedName) const { return HostNameFor(typedName, nameEncoding); }

    void SetFaultHook(FaultHook hook) { faultHook = std::move(hook); }
    // The directory that stands for the root of the current drive from now on.
    void SetDriveRoot(std::string root) { driveRoot = std::move(root); }
    void SetNameEncoding(NameEncoding encoding) { nameEncoding = encoding; }
    NameEncoding GetNameEncoding() const { return nameEncoding; }

private:
    void Check(FileOperation operation, const std::string& path) const { RunHook(&faultHook, operation, path); }
    void RemovePartialCopy(BinaryFile& copy, const std::string& path);

    std::string driveRoot;
    FaultHook faultHook;
    NameEncoding nameEncoding = NameEncoding::Bytes;
    std::optional<DirectoryLock> lock;
    UnfinishedFiles unfinished;
    SafeReplacer replacer{&faultHook};
    std::vector<std::string> keptOriginals, refusedFiles;
};

}  // namespace vorn::platform
