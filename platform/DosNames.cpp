// DOS names on Linux.
#include "platform/DosNames.h"

#include "platform/Cp437.h"
#include "platform/UpperCase.h"

#include <dirent.h>
#include <sys/stat.h>
#include <filesystem>

namespace vorn::platform {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperCaseLetter(a[i]) != UpperCaseLetter(b[i])) return false;
    }
    return true;
}

// A character the screen can show: no control code of either range.
bool Printable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= 0x10FFFF; }

}  // namespace

std::string HostNameFor(std::string_view dosName, NameEncoding encoding) {
    if (encoding == NameEncoding::Bytes) return std::string(dosName);
    std::string name;
    for (char c : dosName) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 128) {
            name += c;
        } else {
            AppendUtf8(name, Cp437ToUnicode(byte));
        }
    }
    return name;
}

Utf8Character LeadingPrintableCharacter(std::string_view text) {
    if (text.empty()) return {};
    const auto byte = static_cast<unsigned char>(text[0]);
    const std::size_t length = byte < 0x80           ? 1
                               : (byte >> 5) == 0x6  ? 2
                               : (byte >> 4) == 0xE  ? 3
                               : (byte >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || length > text.size()) return {};
    char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    for (std::size_t j = 1; j < length; ++j) {
        const auto next = static_cast<unsigned char>(text[j]);
        if ((next & 0xC0) != 0x80) return {};
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are no characters either.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    if (c < least || (c >= 0xD800 && c < 0xE000) || !Printable(c)) return {};
    return {c, length};
}

std::string ScreenName(std::string_view hostName, NameEncoding encoding) {
    if (encoding == NameEncoding::Bytes) return std::string(hostName);
    std::string shown;
    for (std::size_t k = 0; k < hostName.size();) {
        const auto [c, length] = LeadingPrintableCharacter(hostName.substr(k));
        const int glyph = length > 0 ? UnicodeToCp437(c) : -1;
        shown += glyph >= 0x20 ? static_cast<char>(glyph) : '?';
        k += length > 0 ? length : 1;
    }
    return shown;
}

std::string MatchInDirectory(const std::string& directory, const std::string& name) {
    std::string exact = directory.empty() ? name : directory + "/" + name;
    struct stat info;
    if (::lstat(exact.c_str(), &info) == 0) return name;
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return name;
    std::string found = name;
    while (dirent* entry = ::readdir(dir)) {
        if (EqualIgnoringCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

std::string DriveRootPathUnder(const std::string& driveRoot, std::string_view dosPath) {
    std::string path = driveRoot.empty() ? "/" : driveRoot;
    std::string part;
    auto addPart = [&] {
        if (part.empty()) return;
        std::string directory = path;
        std::string matched = MatchInDirectory(directory, part);
        if (path.back() != '/') path += '/';
        path += matched;
        part.clear();
    };
    for (char c : dosPath) {
        if (c == '\\' || c == '/') {
            addPart();
        } else {
            part += c;
        }
    }
    addPart();
    return path;
}

std::string NameFromCurrentDirectory(const std::string& path) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return path;
    const std::filesystem::path relative = std::filesystem::path(path).lexically_relative(here);
    if (relative.empty() || *relative.begin() == "..") return path;
    return relative.string();
}

}  // namespace vorn::platform
