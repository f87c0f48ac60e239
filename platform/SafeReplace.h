// The safe replacement of a user's file: a temporary file beside it, written
// (or a finished file given a temporary name there), synced and renamed over
// it, and the temporary files' own rules.
#pragma once

#include "platform/DosFile.h"

#include <sys/stat.h>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::platform {

// Temporary names are ".vorn~", six letters or digits and ".tmp": of one
// length, and not a name a user gives a file. The name alone proves nothing:
// a temporary also carries the mark below from its creation until it has been
// renamed into place, and only a file with both is ever taken for a leftover.
inline constexpr std::string_view TemporaryPrefix = ".vorn~";
inline constexpr std::string_view TemporarySuffix = ".tmp";
inline constexpr std::size_t TemporaryNameLength = 16;
inline constexpr const char* TemporaryMark = "user.vornhalder.temporary";

bool IsTemporaryName(std::string_view name);

// Removes from `directory` the temporary files that an ended run of this user
// left there: named as one, marked as one, and no longer locked by the run
// that writes it. Nothing else is touched, and nothing is reported.
void RemoveLeftoverTemporaries(const std::string& directory);

// The file a replacement replaces, resolved once: the folder it is in, held
// open, its name there and, when it existed, what it was.
struct ReplacementTarget {
    std::string reportedPath;  // the name given, made absolute: what the run says it replaced
    std::string resolvedPath;  // links followed: the name that is renamed over
    OpenDescriptor folder;
    std::string name;
    bool exists = false;
    struct stat identity {};
};

// True when `file` is the one that stood at the name when it was resolved.
bool IsTargetFile(const ReplacementTarget& target, int fd);

// The target of a later replacement, its links followed now, once. With
// `opened`, the name must stand for that open file: Path/File access error
// otherwise.
ReplacementTarget ResolveReplacement(const std::string& target);
ReplacementTarget ResolveReplacement(const std::string& target, const BinaryFile& opened);

// The replacements of one run, and what they rest on: the files the run read,
// each by the name it was opened under, and the files it replaced. Every
// failure raises DosError; the fault hook sees each step first.
class SafeReplacer {
public:
    explicit SafeReplacer(const FaultHook* hook) : hook(hook) {}

    // `fd` was opened under `path`: a later replacement of `path` must find this file there.
    void NoteRead(const std::string& path, int fd);

    // Replaces `target` as a whole. A target this run has read (a text file,
    // a binary file) must still be the file that was read: one put at its
    // name since is refused with Path/File access error. Otherwise: a
    // temporary file beside it is written, flushed to disk and renamed over
    // it, keeping the target's permissions and, where this process may set
    // them, its owner and group. A target with the read-only attribute, or one
    // this user may not write, is refused with Path/File access error. A
    // failure at any point leaves the target as it was. The target's other
    // hard links keep the old content.
    void ReplaceFileSafely(const std::string& target, std::string_view content);
    // The same, with the bytes of the open file `source` from its start.
    void ReplaceFileSafelyFrom(const std::string& target, const BinaryFile& source);
    // The same, with the content `write` hands to the sink it is given, in
    // order: bytes, or runs of an open file's bytes, which the kernel copies
    // where it can. What `write` raises leaves the target as it was.
    struct ContentSink {
        std::function<void(std::span<const std::uint8_t> bytes)> put;
        // `size` bytes of `source` from `offset`; fewer there: Input past end of file.
        std::function<void(const BinaryFile& source, std::uint64_t offset, std::uint64_t size)> copy;
    };
    void ReplaceFileSafelyStreamed(const std::string& target,
                                   const std::function<void(const ContentSink& sink)>& write);
    // The same for a target resolved earlier: only the file that stood at its
    // name then is replaced; another file found there is refused with
    // Path/File access error and left as it is.
    void ReplaceFileSafelyFrom(const ReplacementTarget& target, const BinaryFile& source);
    // The same with the finished file itself, which the caller writes no
    // more: where the target exists and `finished` is a regular file of one
    // name on the target's file system, a second name of it beside the target
    // takes the temporary's place, so that after success the target's name
    // stands for `finished`'s file and the caller removes the other name.
    // Anywhere else, or where the file system makes no such link, its bytes
    // are copied as above. A failure leaves the target as it was and
    // `finished` as it was, under its own name only.
    void ReplaceFileSafelyWith(const ReplacementTarget& target, const BinaryFile& finished);
    // Whether, as things stand, ReplaceFileSafelyWith would put `finished`
    // itself in place rather than copy it.
    static bool PutsInPlace(const ReplacementTarget& target, const BinaryFile& finished);

    // Whether the folder of `target` can take its replacement, tried before
    // the work that leads to it: a temporary is made and removed there.
    // Fails with the reason's DosError.
    void CheckReplaceable(const ReplacementTarget& target);

    // Every file replaced, as absolute paths in the order replaced.
    const std::vector<std::string>& ReplacedFiles() const { return replaced; }

private:
    void Check(FileOperation operation, const std::string& path) const { RunHook(hook, operation, path); }
    // Returns the identity of the file now at the target's name.
    struct stat ReplaceWith(const ReplacementTarget& target, const std::function<void(int fd)>& write);
    // The target's checks before a temporary is made beside it; returns the mode the replacement gets.
    mode_t PrepareReplacement(const ReplacementTarget& target);
    // `source` locked and marked as a temporary and linked under a fresh
    // temporary name `name` in the target's folder, on a descriptor of its
    // own; not open where it may not or cannot be. `before` gets what it was.
    OpenDescriptor LinkTemporary(const ReplacementTarget& target, int source, std::string& name, struct stat& before);
    // What every replacement does once its temporary `temp` exists: `write`
    // fills it, then it is given the target's owner and `mode`, synced and put
    // in place. `linkedFrom`, for a temporary that is a second name of a file
    // that lives on: what that file goes back to when this fails.
    struct stat PutTemporaryInPlace(const ReplacementTarget& target, mode_t mode, OpenDescriptor& temporary,
                                    const std::string& temp, const std::function<void(int fd)>& write,
                                    const struct stat* linkedFrom);
    // Writes the bytes of `source` from its start to the descriptor it is given.
    std::function<void(int fd)> CopyInto(const ReplacementTarget& target, const BinaryFile& source) const;
    // `target`, resolved now, refused when it is no longer the file read under its name.
    ReplacementTarget ResolveAsRead(const std::string& target) const;
    void NoteReplaced(const std::string& path, const struct stat& now);

    const FaultHook* hook;
    std::vector<std::string> replaced;
    std::map<std::string, std::pair<dev_t, ino_t>> readFiles;
};

}  // namespace vorn::platform
