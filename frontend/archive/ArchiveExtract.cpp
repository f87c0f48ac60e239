// Taking a download's WADs out of its archive: every member read once, into a
// folder of the run's own beside the archive, then moved to free names.
#include "frontend/archive/ArchiveExtract.h"

#include "platform/DosError.h"
#include "platform/FreeNames.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace vorn::archive {

namespace {

// Serves both as libarchive's read size on the file and as the buffer in CopyMember, so the limits
// there are checked at least once per 65536 unpacked bytes.
constexpr std::size_t BlockBytes = 64 * 1024;

// Freeing a read handle also closes the file it opened, so each early return below needs no
// clean-up of its own.
struct ArchiveCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<struct archive, ArchiveCloser>;

// Null stands for any failure to open. Each call starts again at the beginning of the file, which
// TakeOutWads relies on after LooksLikeArchive has used up the first header.
ArchiveReader OpenReader(const std::string& path) {
    ArchiveReader reader(archive_read_new());
    if (!reader) return reader;
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    // A single compressed file (NAME.WAD.GZ): read only behind a compression, below.
    archive_read_support_format_raw(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), BlockBytes) != ARCHIVE_OK) reader.reset();
    return reader;
}

// A name from the archive, fit to be printed on a terminal.
std::string Shown(std::string_view name) {
    std::string text;
    // Cut to 200 bytes first, so a huge name cannot flood a message. Bytes from 0x80 up pass
    // unchanged; the cast to unsigned keeps them from comparing as below 0x20.
    for (char c : name.substr(0, 200)) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    return "'" + text + (name.size() > 200 ? "...'" : "'");
}

std::string SystemText(int error) { return platform::DosErrorText(platform::DosErrorCodeFromErrno(error)); }

// `ending` must be given in lower case: only the name's letters are lowered before the comparison.
bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The parts of a member's name; DOS archivers wrote "\" between them.
std::vector<std::string_view> NameParts(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one past the last character so that the final part is pushed too. The result is
    // therefore never empty, and "MAPS/" gives "MAPS" and an empty last part.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool IsAbsolute(std::string_view name) {
    // The last test catches a DOS drive, as in "C:LEVEL.WAD", with or without a slash behind it.
    return name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':');
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// "dl/a.zip" gives "dl", "/a.zip" gives "/", and a bare "a.zip" gives "." so that a path can
// always be built by adding "/" and a name.
std::string Folder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder of one run's members until they are moved into place; whatever
// is left in it goes with it.
class Staging {
public:
    explicit Staging(const std::string& folder) : folder(folder) {
        std::string pattern = folder + "/.vornarchive-XXXXXX";
        // mkdtemp writes the name it chose over the X's in `pattern`. An empty `path` afterwards
        // is the mark of failure that Made() and the destructor test.
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
        else
            error = errno;
    }
    ~Staging() {
        if (path.empty()) return;
        // rmdir removes only an empty folder, so the files go first. Unlinking one that has
        // already been moved away fails, and that is ignored.
        for (int k = 0; k < count; ++k) ::unlink(Member(k).c_str());
        ::rmdir(path.c_str());
    }
    // A copy would have a second destructor removing the same folder.
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    bool Made() const { return !path.empty(); }
    int Error() const { return error; }
    // A new member's file, or -1 with errno set.
    int Create() {
        // Members are stored under plain numbers, so no name from the archive reaches the file
        // system while unpacking. The count grows only on success; the caller closes the
        // descriptor.
        const int fd = ::open(Member(count).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) ++count;
        return fd;
    }
    std::string Member(int k) const { return path + "/" + std::to_string(k); }
    int Count() const { return count; }

private:
    std::string folder;
    std::string path;
    int error = 0;
    int count = 0;
};

struct Member {
    // The whole name as quoted by Shown, for messages only; `name` is what the file is called once
    // moved.
    std::string shown;
    std::string name;  // without the archive's folders
    bool wad = false;
};

// Reads one member's data into `fd` within the limits; a refusal's text, or empty.
std::string CopyMember(struct archive* reader, int fd, const Member& member, const ArchiveLimits& limits,
                       std::uint64_t& total, const std::function<bool()>& stop) {
    std::vector<char> block(BlockBytes);
    // Counts this member alone, while `total` is the caller's and runs on over all the members
    // copied.
    std::uint64_t size = 0;
    for (;;) {
        if (stop && stop()) return "interrupted";
        const la_ssize_t got = archive_read_data(reader, block.data(), block.size());
        // End of the member's data; an empty member ends here at once and leaves an empty file.
        if (got == 0) return {};
        if (got < 0) return "member " + member.shown + " cannot be read: " + archive_error_string(reader);
        // Counted from the bytes that really came out, and tested before they are written, so the
        // file on disk never grows past the limit.
        size += static_cast<std::uint64_t>(got);
        total += static_cast<std::uint64_t>(got);
        if (size > limits.memberBytes) {
            return "member " + member.shown + " unpacks to more than " + std::to_string(limits.memberBytes >> 20) +
                   " MB: refused as an archive bomb";
        }
        if (total > limits.totalBytes) {
            return "its members unpack to more than " + std::to_string(limits.totalBytes >> 20) +
                   " MB: refused as an archive bomb";
        }
        // Filter -1 is the one nearest the file, so this is the compressed bytes read so far. At
        // least 1, since it divides below.
        const auto read = static_cast<std::uint64_t>(std::max<la_int64_t>(archive_filter_bytes(reader, -1), 1));
        // The floor spares small archives that merely pack well. The division drops fractions:
        // with a ratio of 100 and 1000 bytes read, 100999 bytes pass and 101000 are refused.
        if (total > limits.ratioFloor && total / read > limits.ratio) {
            return "its members unpack to more than " + std::to_string(limits.ratio) +
                   " times its size: refused as an archive bomb";
        }
        // write may take only part of the block, so the rest is offered again from `done`.
        for (la_ssize_t done = 0; done < got;) {
            const ssize_t wrote = ::write(fd, block.data() + done, static_cast<std::size_t>(got - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) return "member " + member.shown + " cannot be written: " + SystemText(errno);
            done += wrote;
        }
    }
}

}  // namespace

bool LooksLikeArchive(const std::string& path) {
    ArchiveReader reader = OpenReader(path);
    if (!reader) return false;
    struct archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    // The mask drops the variant bits, leaving the format's family to compare.
    const int format = archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK;
    // An archive without members reports its end here and so counts as no archive.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return false;
    // Raw bytes are an archive only when they were compressed: any other file reads as raw.
    if (format == ARCHIVE_FORMAT_RAW) return archive_filter_code(reader.get(), 0) != ARCHIVE_FILTER_NONE;
    return format != 0 && format != ARCHIVE_FORMAT_EMPTY;
}

// Works in two stages: every wanted member is unpacked into the staging folder, and only when all
// have passed are they moved beside the archive. A refusal in the first stage thus leaves no files
// behind, as Staging's destructor clears them.
Extraction TakeOutWads(const std::string& path, const ArchiveLimits& limits, const std::function<bool()>& stop) {
    Extraction result;
    result.archive = LooksLikeArchive(path);
    if (!result.archive) {
        result.refusal = "it is no archive that can be read";
        return result;
    }
    ArchiveReader reader = OpenReader(path);
    if (!reader) {
        result.refusal = "it cannot be read";
        return result;
    }
    const std::string folder = Folder(path);
    Staging staging(folder);
    if (!staging.Made()) {
        result.refusal = "nothing can be written beside it: " + SystemText(staging.Error());
        return result;
    }
    std::vector<Member> members;
    std::uint64_t entries = 0, total = 0;
    auto refuse = [&](std::string why) {
        result.refusal = std::move(why);
        return result;
    };
    for (;;) {
        struct archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // A warning still delivers a usable header, so only worse results end the run.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            return refuse(std::string("it cannot be read: ") + archive_error_string(reader.get()));
        }
        // Counts every entry, folders and members passed over included; with a limit of 100 the
        // 101st refuses.
        if (++entries > limits.members) {
            return refuse("it has more than " + std::to_string(limits.members) +
                          " members: refused as an archive bomb");
        }
        // The plain name can be null when it does not convert to the current locale; the UTF-8
        // form is tried then.
        const char* rawName = archive_entry_pathname(entry);
        if (rawName == nullptr) rawName = archive_entry_pathname_utf8(entry);
        // A compressed single file is named by the archive, its compression's ending dropped.
        const bool single = (archive_format(reader.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW;
        const std::string archiveName = BaseName(path);
        // Declared outside the test below because `rawName` may point into it for the rest of this
        // pass. "LEVEL.WAD.GZ" becomes "LEVEL.WAD".
        const std::string singleName = archiveName.substr(0, archiveName.find_last_of('.'));
        if (single) rawName = singleName.c_str();
        if (rawName == nullptr) return refuse("a member has no name");
        const std::string_view name(rawName);
        Member member{Shown(name), {}, false};
        const auto parts = NameParts(name);
        // Stands before the choice by ending, so one such name refuses the whole archive even on a
        // member that would have been passed over.
        if (IsAbsolute(name) || std::find(parts.begin(), parts.end(), "..") != parts.end()) {
            return refuse("member " + member.shown + " would leave the folder");
        }
        member.name = std::string(parts.back());
        member.wad = EndsWithIgnoringCase(member.name, ".wad");
        // A folder entry has an empty last part and is passed over here, before the file type test
        // could refuse it.
        if (!member.wad && !EndsWithIgnoringCase(member.name, ".txt")) continue;
        if (member.name.starts_with('.')) continue;
        // A hard link can carry the type of a regular file, so links are asked for separately.
        if ((!single && archive_entry_filetype(entry) != AE_IFREG) || archive_entry_hardlink(entry) != nullptr ||
            archive_entry_symlink(entry) != nullptr) {
            return refuse("member " + member.shown + " is a link or a device, not a file");
        }
        // Shown masks such characters only in messages; this name becomes a real file name.
        if (std::any_of(member.name.begin(), member.name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            return refuse("member " + member.shown + " has control characters in its name");
        }
        // Refuses early when the header declares a size; CopyMember still counts, as the header
        // may give none.
        if (archive_entry_size_is_set(entry) &&
            static_cast<std::uint64_t>(archive_entry_size(entry)) > limits.memberBytes) {
            return refuse("member " + member.shown + " unpacks to more than " +
                          std::to_string(limits.memberBytes >> 20) + " MB: refused as an archive bomb");
        }
        const int fd = staging.Create();
        if (fd < 0) return refuse("nothing can be written beside it: " + SystemText(errno));
        std::string why = CopyMember(reader.get(), fd, member, limits, total, stop);
        // Flushed before the move, so that a late write error still refuses the member while it is
        // in staging.
        if (why.empty() && ::fsync(fd) != 0)
            why = "member " + member.shown + " cannot be written: " + SystemText(errno);
        ::close(fd);
        if (!why.empty()) return refuse(why);
        // Staging's numbers and this list grow together, one for each member copied, so index k
        // means the same member in both when they are moved.
        members.push_back(std::move(member));
    }
    if (std::none_of(members.begin(), members.end(), [](const Member& m) { return m.wad; })) {
        return refuse("it holds no WAD");
    }
    // The last point at which the run can be interrupted; the moves below are not broken off by
    // `stop`.
    if (stop && stop()) return refuse("interrupted");
    for (std::size_t k = 0; k < members.size(); ++k) {
        // "NAME.EXT", else "NAME-2.EXT", "NAME-3.EXT" ...
        const std::string target = platform::MoveToFreeName(staging.Member(static_cast<int>(k)), [&](int attempt) {
            return folder + "/" + platform::NumberedName(members[k].name, "", attempt);
        });
        // Saved at once, since building the message could change errno.
        const int error = errno;
        if (target.empty()) {
            // What was moved stays: each is whole, under a name nobody had.
            result.refusal = "member " + members[k].shown + " cannot be put beside it: " + SystemText(error);
            return result;
        }
        result.files.push_back({members[k].shown, target, members[k].wad});
    }
    return result;
}

}  // namespace vorn::archive
