// The safe replacement of a user's file: a temporary file beside it, written,
// synced and renamed over it. The FileSystem routines that do it live in
// SafeReplace.cpp; these are the temporary files' own rules.
#pragma once

#include "platform/DosFile.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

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

}  // namespace vorn::platform
