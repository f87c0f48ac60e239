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
