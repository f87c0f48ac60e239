/*
 * Turns a typed path into one to open: it expands a leading tilde, tests the result as spelled,
 * and only if lstat fails on that does it read the folder for a name that differs in letter case.
 * The folder part must be spelled exactly, since only the last component is compared loosely.
 */
#include "platform/TypedPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace vorn::platform {

namespace {

bool EqualIgnoringLetterCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string TypedPathOnDisk(const std::string& path, const Settings& settings) {
    std::string expanded = path;
    if (path == "~" || path.starts_with("~/")) {
        if (const auto home = settings.Get("HOME")) expanded = *home + path.substr(1);
    }
    struct stat info {};
    // lstat does not follow links, so a dangling link also counts as found under its typed name.
    if (::lstat(expanded.c_str(), &info) == 0) return expanded;
    const auto slash = expanded.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : expanded.substr(0, slash);
    const std::string name = slash == std::string::npos ? expanded : expanded.substr(slash + 1);
    if (name.empty()) return expanded;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return expanded;
    std::string found;
    int matches = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (EqualIgnoringLetterCase(entry->d_name, name)) {
            found = entry->d_name;
            ++matches;
        }
    }
    ::closedir(directory);
    // Two candidates, such as README and Readme for readme, are ambiguous, so neither is chosen.
    if (matches != 1) return expanded;
    return slash == std::string::npos ? found : expanded.substr(0, slash + 1) + found;
}

}  // namespace vorn::platform
