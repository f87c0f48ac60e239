// DOS names on Linux: names found ignoring letter case, paths from the root
// of the current drive, and the code page 437 bytes of a typed name turned
// into the bytes the file system holds.
#pragma once

#include <string>
#include <string_view>

namespace vorn::platform {

// How the names on disk are encoded: as the bytes the PC holds (scripted runs,
// and terminals that are not UTF-8), or as UTF-8.
enum class NameEncoding { Bytes, Utf8 };

// The name's bytes on disk: unchanged for Bytes; for Utf8 every byte from 128
// up becomes the UTF-8 of the character code page 437 shows for it.
std::string HostNameFor(std::string_view dosName, NameEncoding encoding);

// The entry of `directory` named `name`, ignoring the case of a to z; `name`
// itself when it exists as given or nothing matches.
std::string MatchInDirectory(const std::string& directory, const std::string& name);

// A DOS path from the root of the current drive ("\config.sys") as a path
// under `driveRoot`, the directory that stands for that root, each part
// matched ignoring letter case.
std::string DriveRootPathUnder(const std::string& driveRoot, std::string_view dosPath);

// `path` as the user would type it here: relative to the current directory
// when the file lies in it or below; the whole path otherwise.
std::string NameFromCurrentDirectory(const std::string& path);

}  // namespace vorn::platform
