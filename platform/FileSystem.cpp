// File routines over POSIX descriptors: every call retried on EINTR, every
// failure turned into the matching DOS error.
#include "platform/FileSystem.h"

#include "platform/DosError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorn::platform {

namespace {

void RunHook(const FaultHook* hook, FileOperation operation, const std::string& path) {
    if (hook && *hook) (*hook)(operation, path);
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666) {
    if (path.empty()) throw DosError(DosErrorCode::FileNotFound);
    if (path.find('\0') != std::string::npos) throw DosError(DosErrorCode::BadFileName);
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowDosErrorFromErrno(errno);
    return fd;
}

void WriteAll(int fd, const void* data, std::size_t size, std::uint64_t offset, bool positioned) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        ssize_t n = positioned ? ::pwrite(fd, bytes, size, static_cast<off_t>(offset)) : ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowDosErrorFromErrno(errno);
        }
        if (n == 0) throw DosError(DosErrorCode::DiskFull);
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

std::size_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowDosErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// The entry of `directory` named `name`, ignoring letter case; `name` itself
// when it exists as typed or nothing matches.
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

}  // namespace

OpenDescriptor::OpenDescriptor(int fd, std::string path, const FaultHook* hook)
    : fd(fd), path(std::move(path)), hook(hook) {}

OpenDescriptor::OpenDescriptor(OpenDescriptor&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)), hook(other.hook) {}

OpenDescriptor& OpenDescriptor::operator=(OpenDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
        hook = other.hook;
    }
    return *this;
}

OpenDescriptor::~OpenDescriptor() { Close(); }

int OpenDescriptor::Close() {
    if (fd < 0) return 0;
    const int result = ::close(std::exchange(fd, -1));
    return result;
}

std::uint64_t BinaryFile::Size() const {
    struct stat info;
    if (::fstat(file.fd, &info) != 0) ThrowDosErrorFromErrno(errno);
    return static_cast<std::uint64_t>(info.st_size);
}

void BinaryFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    if (ReadSomeAt(offset, bytes) != bytes.size()) throw DosError(DosErrorCode::InputPastEndOfFile);
}

std::size_t BinaryFile::ReadSomeAt(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
    if (file.fd < 0) throw DosError(DosErrorCode::BadFileName);
    RunHook(file.hook, FileOperation::Read, file.path);
    // Offsets past what off_t can hold are simply past the end of any file.
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - bytes.size()) return 0;
    return ReadUpTo(file.fd, bytes.data(), bytes.size(), offset);
}

void BinaryFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (file.fd < 0) throw DosError(DosErrorCode::BadFileName);
    RunHook(file.hook, FileOperation::Write, file.path);
    if (offset > static_cast<std::uint64_t>(INT64_MAX) - bytes.size()) throw DosError(DosErrorCode::DiskFull);
    WriteAll(file.fd, bytes.data(), bytes.size(), offset, true);
}

void BinaryFile::Close() { file.Close(); }

TextInput::TextInput(std::string content) : content(std::move(content)) {
    auto end = this->content.find('\x1A');
    if (end != std::string::npos) this->content.resize(end);
}

int TextInput::PeekByte() const {
    return AtEnd() ? -1 : static_cast<std::uint8_t>(content[position]);
}

std::uint8_t TextInput::ReadByte() {
    if (AtEnd()) throw DosError(DosErrorCode::InputPastEndOfFile);
    return static_cast<std::uint8_t>(content[position++]);
}

std::string TextInput::ReadLine() {
    if (AtEnd()) throw DosError(DosErrorCode::InputPastEndOfFile);
    auto end = content.find_first_of("\r\n", position);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(position, end - position);
    position = end;
    if (position < content.size() && content[position] == '\r') ++position;
    if (position < content.size() && content[position] == '\n') ++position;
    return line;
}

TextOutput& TextOutput::operator=(TextOutput&& other) noexcept {
    if (this != &other) {
        Abandon();
        file = std::move(other.file);
        gather = std::exchange(other.gather, false);
        gatherBytes = other.gatherBytes;
        gathered = std::move(other.gathered);
    }
    return *this;
}

void TextOutput::Abandon() noexcept {
    if (file.fd < 0) return;
    // Unwinding from a failure: what was gathered goes out if it can; a second
    // failure here has no one to report to.
    const char* data = gathered.data();
    std::size_t size = gathered.size();
    while (size > 0) {
        ssize_t n = ::write(file.fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    gathered.clear();
    file.Close();
}

void TextOutput::Write(std::string_view text) {
    if (file.fd < 0) throw DosError(DosErrorCode::BadFileName);
    RunHook(file.hook, FileOperation::Write, file.path);
    if (!gather) {
        WriteAll(file.fd, text.data(), text.size(), 0, false);
        return;
    }
    gathered += text;
    if (gathered.size() >= gatherBytes) WriteGathered();
}

void TextOutput::WriteGathered() {
    // Emptied even when the write fails, so that a failed block is not tried
    // again at the end; the buffer keeps its room for the next block.
    struct Emptied {
        std::string& text;
        ~Emptied() { text.clear(); }
    } emptied{gathered};
    WriteAll(file.fd, gathered.data(), gathered.size(), 0, false);
}

void TextOutput::WriteLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    Write(line);
}

void TextOutput::Close() {
    if (file.fd < 0) return;
    try {
        if (!gathered.empty()) WriteGathered();
    } catch (...) {
        file.Close();
        throw;
    }
    // A late write failure (a full disk seen only at close) is reported too.
    if (file.Close() != 0 && errno != EINTR) ThrowDosErrorFromErrno(errno);
}

FileSystem::FileSystem(std::string driveRoot) : driveRoot(std::move(driveRoot)) {}

void FileSystem::Check(FileOperation operation, const std::string& path) const {
    RunHook(&faultHook, operation, path);
}

BinaryFile FileSystem::OpenBinary(const std::string& path, BinaryAccess access) {
    Check(FileOperation::Open, path);
    int fd = OpenRetrying(path, access == BinaryAccess::Read ? O_RDONLY : O_RDWR);
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw DosError(DosErrorCode::PathFileAccessError);
    }
    return BinaryFile(OpenDescriptor(fd, path, &faultHook));
}

TextInput FileSystem::ReadTextFile(const std::string& path) {
    Check(FileOperation::Open, path);
    int fd = OpenRetrying(path, O_RDONLY);
    std::string content;
    try {
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) throw DosError(DosErrorCode::PathFileAccessError);
        Check(FileOperation::Read, path);
        std::uint8_t buffer[65536];
        for (std::uint64_t offset = 0;;) {
            std::size_t n = ReadUpTo(fd, buffer, sizeof buffer, offset);
            if (n == 0) break;
            content.append(reinterpret_cast<const char*>(buffer), n);
            offset += n;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return TextInput(std::move(content));
}

TextOutput FileSystem::CreateTextFile(const std::string& path) {
    Check(FileOperation::Create, path);
    int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC);
    return TextOutput(OpenDescriptor(fd, path, &faultHook));
}

void FileSystem::CopyFile(const std::string& from, const std::string& to) {
    BinaryFile source = OpenBinary(from, BinaryAccess::Read);
    // Opening the target empties it, which would destroy a source that is the same file.
    if (SameFile(from, to)) throw DosError(DosErrorCode::PathFileAccessError);
    Check(FileOperation::Create, to);
    int fd = OpenRetrying(to, O_WRONLY | O_CREAT | O_TRUNC);
    BinaryFile target(OpenDescriptor(fd, to, &faultHook));
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint64_t offset = 0;;) {
        std::size_t n = source.ReadSomeAt(offset, buffer);
        if (n == 0) break;
        target.WriteAt(offset, std::span(buffer.data(), n));
        offset += n;
    }
    target.Close();
}

void FileSystem::RemoveFile(const std::string& path) {
    Check(FileOperation::Remove, path);
    if (path.empty()) throw DosError(DosErrorCode::FileNotFound);
    if (::unlink(path.c_str()) != 0) ThrowDosErrorFromErrno(errno);
}

bool FileSystem::FileExists(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileSystem::IsReadOnly(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR);
}

bool FileSystem::SameFile(const std::string& a, const std::string& b) const {
    struct stat first;
    struct stat second;
    if (a.empty() || b.empty() || ::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void FileSystem::ReplaceWith(const std::string& target, const std::function<void(int, const std::string&)>& write) {
    if (target.empty()) throw DosError(DosErrorCode::FileNotFound);
    // Through a symbolic link the file it names is replaced, not the link.
    std::string realTarget = target;
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        auto resolved = std::filesystem::weakly_canonical(target, error);
        if (!error) realTarget = resolved.string();
    }
    auto slash = realTarget.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : realTarget.substr(0, slash));
    std::string base = slash == std::string::npos ? realTarget : realTarget.substr(slash + 1);

    struct stat existing;
    bool exists = ::stat(realTarget.c_str(), &existing) == 0;
    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    Check(FileOperation::Create, realTarget);
    std::string temp = directory + "/." + base + ".vorn-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) ThrowDosErrorFromErrno(errno);
    temp = name.data();
    try {
        write(fd, temp);
        Check(FileOperation::Sync, realTarget);
        if (::fchmod(fd, mode) != 0) ThrowDosErrorFromErrno(errno);
        if (::fsync(fd) != 0) ThrowDosErrorFromErrno(errno);
        if (::close(fd) != 0) {
            fd = -1;
            ThrowDosErrorFromErrno(errno);
        }
        fd = -1;
        Check(FileOperation::Rename, realTarget);
        if (::rename(temp.c_str(), realTarget.c_str()) != 0) ThrowDosErrorFromErrno(errno);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void FileSystem::ReplaceFileSafely(const std::string& target, std::string_view content) {
    ReplaceWith(target, [&](int fd, const std::string& temp) {
        Check(FileOperation::Write, temp);
        WriteAll(fd, content.data(), content.size(), 0, false);
    });
}

void FileSystem::ReplaceFileSafelyFrom(const std::string& target, const std::string& source) {
    BinaryFile input = OpenBinary(source, BinaryAccess::Read);
    ReplaceWith(target, [&](int fd, const std::string& temp) {
        std::vector<std::uint8_t> buffer(1 << 16);
        for (std::uint64_t offset = 0;;) {
            std::size_t n = input.ReadSomeAt(offset, buffer);
            if (n == 0) break;
            Check(FileOperation::Write, temp);
            WriteAll(fd, buffer.data(), n, 0, false);
            offset += n;
        }
    });
}

std::string FileSystem::SuiteName(std::string_view bareName) const {
    return MatchInDirectory("", std::string(bareName));
}

std::string FileSystem::DriveRootPath(std::string_view dosPath) const {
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

}  // namespace vorn::platform
