// DOS names on Linux: names found ignoring letter case, paths from the root
// of the current drive, and the code page 437 bytes of a typed name turned
// into the bytes the file system holds, and back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::platform {

// How the names on disk are encoded: as the bytes the PC holds (scripted runs,
// and terminals that are not UTF-8), or as UTF-8.
enum class NameEncoding { Bytes, Utf8 };

// The name's bytes on disk: unchanged for Bytes; for Utf8 every byte from 128
// up becomes the UTF-8 of the character code page 437 shows for it.
std::string HostNameFor(std::string_view dosName, NameEncoding encoding);

// The printable character that well-formed UTF-8 at the start of `text`
// encodes, and the bytes it takes; no bytes when `text` begins with anything
// else (a control character, broken UTF-8, an overlong form, a surrogate).
struct Utf8Character {
    char32_t character = 0;
    std::size_t length = 0;
};
Utf8Character LeadingPrintableCharacter(std::string_view text);

// The inverse of HostNameFor: a name the file system holds as the PC shows
// it. Unchanged for Bytes, since the screen shows every byte as a glyph. For
// Utf8 each printable character becomes the byte whose code page 437 glyph it
// is; a character with no such glyph, or only one of the glyphs of bytes 0 to
// 31, a control character, and each byte that is no part of well-formed UTF-8
// (broken, overlong, a surrogate) becomes "?".
std::string ScreenName(std::string_view hostName, NameEncoding encoding);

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
