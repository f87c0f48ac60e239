#include "platform/FreeNames.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vorn::platform {

std::string NumberedName(const std::string& name, std::string_view tag, int attempt, const std::string* extension) {
    const auto dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot != 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string ending = extension ? *extension : hasExtension ? name.substr(dot) : std::string();
    return stem + std::string(tag) + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ending;
}

std::string MoveToFreeName(const std::string& from, const std::function<std::string(int attempt)>& pathFor) {
    for (int attempt = 1; attempt <= MaxFreeNameTries; ++attempt) {
        const std::string target = pathFor(attempt);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
        if (errno == EEXIST) continue;
        // A file system without the no-replace rename: a hard link refuses a taken name just as well.
        if (errno != EINVAL && errno != ENOSYS) return {};
        if (::link(from.c_str(), target.c_str()) == 0) {
            ::unlink(from.c_str());
            return target;
        }
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

std::string RandomNameLetters(std::size_t count) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name;
    for (std::size_t k = 0; k < count; ++k) {
        unsigned char byte = 0;
        // Only the uniqueness matters, and the exclusive create or the lock keeps that.
        if (::getrandom(&byte, 1, 0) != 1) byte = static_cast<unsigned char>(std::rand());
        name += Letters[byte % (sizeof Letters - 1)];
    }
    return name;
}

}  // namespace vorn::platform
