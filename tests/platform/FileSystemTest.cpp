#include "platform/DosError.h"
#include "platform/FileSystem.h"
#include "support/SmallDisk.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vorn::platform::BinaryAccess;
using vorn::platform::DosError;
using vorn::platform::DosErrorCode;
using vorn::platform::FileOperation;
using vorn::platform::FileSystem;
using vorn::platform::IsTemporaryName;
using vorn::platform::TextInput;
using vorn::testing::ScratchDirectory;

DosErrorCode ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DosError& error) {
        return error.Code();
    }
    ADD_FAILURE() << "no DosError";
    return DosErrorCode::DeviceIoError;
}

TEST(DosErrors, FailuresCarryTheDosTexts) {
    ScratchDirectory scratch;
    FileSystem files;
    std::filesystem::create_directory("folder");
    scratch.WriteFile("plain", "x");
    struct Case {
        const char* what;
        std::function<void()> action;
        DosErrorCode code;
        const char* text;
    } cases[] = {
        {"missing file", [&] { files.ReadTextFile("nothing.txt"); }, DosErrorCode::FileNotFound, "File not found"},
        {"empty name", [&] { files.OpenBinary("", BinaryAccess::Read); }, DosErrorCode::FileNotFound, "File not found"},
        {"missing folder", [&] { files.CreateTextFile("nowhere/x.log"); }, DosErrorCode::FileNotFound,
         "File not found"},
        {"file used as folder", [&] { files.ReadTextFile("plain/x"); }, DosErrorCode::PathNotFound, "Path not found"},
        {"folder as file", [&] { files.OpenBinary("folder", BinaryAccess::Read); }, DosErrorCode::PathFileAccessError,
         "Path/File access error"},
        {"read past end", [&] { TextInput("").ReadLine(); }, DosErrorCode::InputPastEndOfFile,
         "Input past end of file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.action), c.code);
        EXPECT_STREQ(vorn::platform::DosErrorText(c.code), c.text);
    }
    EXPECT_EQ(vorn::platform::DosErrorCodeFromErrno(ENOSPC), DosErrorCode::DiskFull);
    EXPECT_EQ(vorn::platform::DosErrorCodeFromErrno(EACCES), DosErrorCode::PermissionDenied);
}

TEST(TextInput, ReadsCrLfLoneLfAndStopsAtCtrlZ) {
    TextInput input("one\r\ntwo\nthree\r\n\r\nlast\x1Aignored\r\n");
    EXPECT_EQ(input.ReadLine(), "one");
    EXPECT_EQ(input.ReadLine(), "two");
    EXPECT_EQ(input.ReadLine(), "three");
    EXPECT_EQ(input.ReadLine(), "");
    EXPECT_EQ(input.ReadLine(), "last");
    EXPECT_TRUE(input.AtEnd());
    EXPECT_THROW(input.ReadLine(), DosError);
}

// A file is read a 64 KB block at a time: a line end split between two blocks,
// a Ctrl-Z in a later block and a line longer than a line may be all read as
// they would be from memory.
TEST(TextInput, AFileReadInBlocksGivesTheSameLinesAsTheWholeText) {
    ScratchDirectory scratch;
    // Two lines that fill the first 64 KB block but for its last byte.
    const std::string a(32766, 'a');
    const std::string b(32767, 'b');
    const std::string first = a + "\r\n" + b;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF across the block end", first + "\r\nc\r\n", {a, b, "c"}},
        {"a lone CR at the block end", first + "\rc", {a, b, "c"}},
        {"Ctrl-Z in the second block", first + "\r\nend\x1Alost\r\n", {a, b, "end"}},
        {"a line longer than a line",
         std::string(70000, 'x') + "\r\nnext",
         {std::string(32767, 'x'), std::string(32767, 'x'), std::string(70000 - 2 * 32767, 'x'), "next"}},
        {"a line exactly as long as a line", std::string(32767, 'y') + "\r\nnext", {std::string(32767, 'y'), "next"}},
    };
    FileSystem files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.WriteFile("text.txt", c.text);
        TextInput fromFile = files.ReadTextFile("text.txt");
        TextInput fromMemory(c.text);
        for (const auto& line : c.lines) {
            EXPECT_EQ(fromFile.ReadLine(), line);
            EXPECT_EQ(fromMemory.ReadLine(), line);
        }
        EXPECT_TRUE(fromFile.AtEnd());
        EXPECT_TRUE(fromMemory.AtEnd());
    }
}

TEST(TextOutput, WritesDosLineEnds) {
    ScratchDirectory scratch;
    FileSystem files;
    auto out = files.CreateTextFile("out.txt");
    out.WriteLine("first");
    out.Write("x");
    out.WriteLine("");
    out.Close();
    EXPECT_EQ(scratch.ReadFile("out.txt"), "first\r\nx\r\n");
}

TEST(BinaryFile, ReadsAndWritesAtOffsetsAndReportsShortReads) {
    ScratchDirectory scratch;
    FileSystem files;
    scratch.WriteFile("data.bin", "0123456789");
    auto file = files.OpenBinary("data.bin", BinaryAccess::ReadWrite);
    std::uint8_t bytes[3];
    file.ReadAt(4, bytes);
    EXPECT_EQ(std::string(bytes, bytes + 3), "456");
    const std::uint8_t patch[] = {'A', 'B'};
    file.WriteAt(8, patch);
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(ErrorOf([&] { file.ReadAt(9, bytes); }), DosErrorCode::InputPastEndOfFile);
    EXPECT_EQ(ErrorOf([&] { file.ReadAt(0xFFFFFFFFFFFFFFF0ull, bytes); }), DosErrorCode::InputPastEndOfFile);
    file.Close();
    EXPECT_EQ(scratch.ReadFile("data.bin"), "01234567AB");
}

int EntriesIn(const std::filesystem::path& directory) {
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(directory)) ++entries;
    return entries;
}

// The descriptor this process holds on a replacement's temporary file, or -1.
int TemporaryDescriptor() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path file = std::filesystem::read_symlink(entry.path(), error);
        if (!error && IsTemporaryName(file.filename().string())) return std::stoi(entry.path().filename().string());
    }
    return -1;
}

// The exec and setgid bits too: a replaced program still runs, a group's
// shared file stays the group's.
TEST(SafeReplace, ReplacesWholeAndKeepsPermissions) {
    for (const mode_t mode : {0640, 0755, 02750}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        ScratchDirectory scratch;
        FileSystem files;
        scratch.WriteFile("MODEM.CFG", "old contents that are longer\r\n");
        scratch.WriteFile("source.wad", "from a file\r\n");
        struct stat info;
        ASSERT_EQ(::chmod("MODEM.CFG", mode), 0);
        ASSERT_EQ(::stat("MODEM.CFG", &info), 0);
        if ((info.st_mode & 07777) != mode) GTEST_SKIP() << "this file system does not keep the mode";
        files.ReplaceFileSafely("MODEM.CFG", "new\r\n");
        EXPECT_EQ(scratch.ReadFile("MODEM.CFG"), "new\r\n");
        ASSERT_EQ(::stat("MODEM.CFG", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        files.ReplaceFileSafelyFrom("MODEM.CFG", "source.wad");
        EXPECT_EQ(scratch.ReadFile("MODEM.CFG"), "from a file\r\n");
        ASSERT_EQ(::stat("MODEM.CFG", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << "from a file";
        EXPECT_EQ(EntriesIn(scratch.Path()), 2) << "no temporary file is left behind";
    }
}

TEST(SafeReplace, AFailureAtAnyStepLeavesTheTargetAsItWas) {
    // A descriptor whose sync fails (a pipe's), put in the temporary's place:
    // a file system that reports a lost write only when asked to sync.
    int unsyncable[2];
    ASSERT_EQ(::pipe(unsyncable), 0);
    const struct {
        const char* what;
        FileOperation step;
        bool syncFails;  // the step itself fails, after the hook; otherwise the hook throws DiskFull
        DosErrorCode error;
    } cases[] = {
        {"creating the temporary", FileOperation::Create, false, DosErrorCode::DiskFull},
        {"writing it", FileOperation::Write, false, DosErrorCode::DiskFull},
        {"syncing it", FileOperation::Sync, false, DosErrorCode::DiskFull},
        {"its sync failing", FileOperation::Sync, true, DosErrorCode::BadFileName},  // the pipe's EINVAL
        {"putting it in place", FileOperation::Rename, false, DosErrorCode::DiskFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        FileSystem files;
        scratch.WriteFile("vornparm.dat", "previous\r\n");
        scratch.WriteFile("source.wad", std::string(200000, 'w'));
        files.SetFaultHook([&](FileOperation operation, const std::string&) {
            if (operation != c.step) return;
            if (!c.syncFails) throw DosError(DosErrorCode::DiskFull);
            const int temporary = TemporaryDescriptor();
            ASSERT_GE(temporary, 0) << "the temporary is open when its sync comes";
            ASSERT_EQ(::dup2(unsyncable[0], temporary), temporary);
        });
        EXPECT_EQ(ErrorOf([&] { files.ReplaceFileSafely("vornparm.dat", "replacement\r\n"); }), c.error);
        EXPECT_EQ(ErrorOf([&] { files.ReplaceFileSafelyFrom("vornparm.dat", "source.wad"); }), c.error);
        EXPECT_EQ(scratch.ReadFile("vornparm.dat"), "previous\r\n");
        EXPECT_EQ(EntriesIn(scratch.Path()), 2) << "the temporary file is removed";
    }
    ::close(unsyncable[0]);
    ::close(unsyncable[1]);
}

// A file put at the name after the last check, while the temporary is about
// to take its place, is nobody's to lose: the replacement is refused and
// that file stays.
TEST(SafeReplace, AFilePutAtTheNameJustBeforeTheRenameIsKept) {
    for (const bool targetExisted : {true, false}) {
        SCOPED_TRACE(targetExisted ? "in the target's place" : "where no target was");
        ScratchDirectory scratch;
        FileSystem files;
        if (targetExisted) scratch.WriteFile("MODEM.CFG", "previous\r\n");
        files.SetFaultHook([&](FileOperation operation, const std::string&) {
            if (operation != FileOperation::Rename) return;
            scratch.WriteFile("elsewhere", "put there meanwhile\r\n");
            std::filesystem::rename(scratch.Path() / "elsewhere", scratch.Path() / "MODEM.CFG");
        });
        EXPECT_EQ(ErrorOf([&] { files.ReplaceFileSafely("MODEM.CFG", "new\r\n"); }), DosErrorCode::PathFileAccessError);
        EXPECT_EQ(scratch.ReadFile("MODEM.CFG"), "put there meanwhile\r\n");
        EXPECT_EQ(EntriesIn(scratch.Path()), 1) << "the temporary file is removed";
    }
}

// Runs of an open file land at any place of the new file, whether or not at
// the same place within a page as they are read from, long ones included;
// one that runs past the file's end refuses the replacement.
TEST(SafeReplace, AStreamedReplacementCopiesRunsFromAnyPlace) {
    ScratchDirectory scratch;
    FileSystem files;
    std::string source(12 << 20, '\0');
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7 % 251);
    scratch.WriteFile("source.wad", source);
    scratch.WriteFile("merged.wad", "previous");
    const auto from = files.OpenBinary("source.wad", BinaryAccess::Read);
    const std::string head = "header bytes";
    const struct {
        std::uint64_t offset, size;
    } runs[] = {{5, 3 << 20}, {(3 << 20) + 12 + 4096, 4096 * 3}, {0, 0}, {1, (9 << 20) + 3}, {source.size() - 1, 1}};
    std::string expected = head;
    files.ReplaceFileSafelyStreamed("merged.wad", [&](const vorn::platform::SafeReplacer::ContentSink& sink) {
        sink.put(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
        for (const auto& run : runs) {
            sink.copy(from, run.offset, run.size);
            expected += source.substr(run.offset, run.size);
        }
    });
    EXPECT_TRUE(scratch.ReadFile("merged.wad") == expected) << "the runs, byte for byte";
    EXPECT_EQ(ErrorOf([&] {
                  files.ReplaceFileSafelyStreamed("merged.wad", [&](const auto& sink) {
                      sink.copy(from, 3, 4096);
                      sink.copy(from, source.size() - 10, 11);
                  });
              }),
              DosErrorCode::InputPastEndOfFile);
    EXPECT_TRUE(scratch.ReadFile("merged.wad") == expected) << "left as it was";
    EXPECT_EQ(EntriesIn(scratch.Path()), 2) << "the temporary file is removed";
}

namespace {

struct stat StatOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

bool CarriesTemporaryMark(const std::filesystem::path& path) {
    char value[4];
    return ::getxattr(path.c_str(), vorn::platform::TemporaryMark, value, sizeof value) >= 0;
}

// Whether another open of `path` could take its lock now: no lock is left on it.
bool Unlocked(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
}

struct FinishedFileCase {
    const char* what;
    bool otherName;   // the finished file has a second name already
    bool refuseLink;  // the file system gives it none
    bool linked;
};

// The work copy in the current folder replaces USER.WAD in `folder`: with its
// bytes, and as itself where `c.linked`, keeping the target's mode and owner.
void ReplaceWithFinishedFile(const FinishedFileCase& c, const std::filesystem::path& folder) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path target = folder / "USER.WAD";
    { std::ofstream(target) << "the user's file as it was"; }
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // As root the owner is given back; as anyone else it stays this user's.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    }
    const struct stat old = StatOf(target);
    const std::string converted(300000, 'c');
    { std::ofstream("vornwork.wad", std::ios::binary) << converted; }
    ASSERT_EQ(::chmod("vornwork.wad", 0600), 0);
    if (c.otherName) {
        ASSERT_EQ(::link("vornwork.wad", "another name"), 0);
    }
    const ino_t finishedInode = StatOf("vornwork.wad").st_ino;

    FileSystem files;
    files.SetFaultHook([&](FileOperation operation, const std::string&) {
        if (c.refuseLink && operation == FileOperation::Link) throw DosError(DosErrorCode::PermissionDenied);
    });
    const auto finished = files.OpenBinary("vornwork.wad", BinaryAccess::ReadWrite);
    const auto resolved = files.ResolveReplacement(target.string());
    // Told beforehand, as the importer asks before it sends the file to the disk early.
    EXPECT_EQ(FileSystem::PutsInPlace(resolved, finished), c.linked || c.refuseLink);
    files.ReplaceFileSafelyWith(resolved, finished);

    EXPECT_EQ(vorn::testing::ReadWholeFile(target), converted);
    const struct stat now = StatOf(target);
    EXPECT_EQ(now.st_ino == finishedInode, c.linked) << "the finished file itself, not a copy of it";
    EXPECT_NE(now.st_ino, old.st_ino);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
    EXPECT_EQ(now.st_nlink, c.linked ? 2u : 1u) << "the target and the finished file's own name, no more";
    EXPECT_FALSE(CarriesTemporaryMark(target));
    EXPECT_TRUE(Unlocked("vornwork.wad")) << "no lock is left on the caller's file";
    if (c.otherName) {
        EXPECT_EQ(StatOf("another name").st_nlink, 2u) << "the other name is not the user's file";
        EXPECT_EQ(vorn::testing::ReadWholeFile("another name"), converted);
    }
    std::vector<std::uint8_t> head(4);
    finished.ReadAt(0, head);
    EXPECT_EQ(head[0], 'c') << "the caller's descriptor still reads";
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        temporaries += IsTemporaryName(entry.path().filename().string());
    }
    EXPECT_EQ(temporaries, 0) << "no temporary is left behind";
}

}  // namespace

// The finished file itself becomes the target where a second name of it can
// stand beside the target; anywhere else its bytes are copied.
TEST(SafeReplace, AFinishedFileTakesTheTargetsPlaceWhereItCanBeLinkedAndIsCopiedElsewhere) {
    const FinishedFileCase cases[] = {
        {"beside it on the same file system", false, false, true},
        {"with a second name of its own", true, false, false},
        {"on a file system without hard links", false, true, false},
    };
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        ReplaceWithFinishedFile(c, scratch.Path());
    }
}

// A folder that hands its new files a default ACL: the replacement gets it
// as a temporary made there would, so the finished file, made elsewhere, is
// copied rather than linked.
TEST(SafeReplace, AFinishedFileIsCopiedIntoAFolderWithADefaultAcl) {
    ScratchDirectory scratch;
    const std::filesystem::path folder = scratch.Path() / "shared";
    std::filesystem::create_directory(folder);
    // The kernel's form of an ACL: a version, then tag, permissions and id for
    // each entry; here the owner, a named user, the group, the mask and others.
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    struct {
        std::uint32_t version = 2;
        Entry entries[5] = {{0x01, 7, 0xFFFFFFFF},
                            {0x02, 6, 4321},
                            {0x04, 5, 0xFFFFFFFF},
                            {0x10, 7, 0xFFFFFFFF},
                            {0x20, 5, 0xFFFFFFFF}};
    } acl;
    if (::setxattr(folder.c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) != 0) {
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    }
    ReplaceWithFinishedFile({"in a folder with a default ACL", false, false, false}, folder);
    EXPECT_GE(::getxattr((folder / "USER.WAD").c_str(), "system.posix_acl_access", nullptr, 0), 0)
        << "the folder's ACL, as a copy made there gets it";
}

// A folder that gives its new files its own group, another than the finished
// file's: copied, so that the replacement is of that group as a copy would be
// where the owner's group cannot be kept.
TEST(SafeReplace, AFinishedFileOfAnotherGroupIsCopiedIntoAFolderThatGivesItsOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder another group takes root";
    ScratchDirectory scratch;
    const std::filesystem::path folder = scratch.Path() / "shared";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), 4322), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    ReplaceWithFinishedFile({"in a set-group-ID folder of another group", false, false, false}, folder);
}

TEST(SafeReplace, AFinishedFileOnAnotherFileSystemThanTheTargetIsCopied) {
    ScratchDirectory scratch;
    vorn::testing::SmallDisk disk(1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
    ReplaceWithFinishedFile({"on another file system", false, false, false}, disk.Path());
}

// A failure once the finished file has its second name beside the target
// leaves the target as it was, no temporary name, and the finished file as it
// was: its mode, one name, no mark, no lock.
TEST(SafeReplace, AFailedLinkedReplacementLeavesTheTargetAndTheFinishedFileAsTheyWere) {
    const struct {
        const char* what;
        FileOperation step;
        DosErrorCode error;
    } cases[] = {
        {"where it would have been written", FileOperation::Write, DosErrorCode::DiskFull},
        {"syncing it", FileOperation::Sync, DosErrorCode::DiskFull},
        {"putting it in place", FileOperation::Rename, DosErrorCode::DiskFull},
        {"a file put at the name just before the rename", FileOperation::Rename, DosErrorCode::PathFileAccessError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("USER.WAD", "the user's file as it was");
        ASSERT_EQ(::chmod("USER.WAD", 0640), 0);
        // As root the replacement is given to the target's owner first: that is undone too.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown("USER.WAD", 4321, 4322), 0);
        }
        const std::string converted(300000, 'c');
        scratch.WriteFile("vornwork.wad", converted);
        ASSERT_EQ(::chmod("vornwork.wad", 0600), 0);
        const struct stat finishedBefore = StatOf("vornwork.wad");
        FileSystem files;
        const auto finished = files.OpenBinary("vornwork.wad", BinaryAccess::ReadWrite);
        const auto target = files.ResolveReplacement("USER.WAD");
        bool linkedAtTheStep = false;
        files.SetFaultHook([&](FileOperation operation, const std::string&) {
            if (operation != c.step) return;
            for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
                linkedAtTheStep |= IsTemporaryName(entry.path().filename().string()) &&
                                   StatOf(entry.path()).st_ino == finishedBefore.st_ino;
            }
            if (c.error == DosErrorCode::PathFileAccessError) {
                scratch.WriteFile("elsewhere", "put there meanwhile");
                std::filesystem::rename(scratch.Path() / "elsewhere", scratch.Path() / "USER.WAD");
                return;
            }
            throw DosError(c.error);
        });
        const struct stat targetBefore = StatOf("USER.WAD");
        EXPECT_EQ(ErrorOf([&] { files.ReplaceFileSafelyWith(target, finished); }), c.error);
        EXPECT_TRUE(linkedAtTheStep) << "the temporary was the finished file";
        if (c.error != DosErrorCode::PathFileAccessError) {
            EXPECT_EQ(scratch.ReadFile("USER.WAD"), "the user's file as it was");
            EXPECT_EQ(StatOf("USER.WAD").st_ino, targetBefore.st_ino);
            EXPECT_EQ(StatOf("USER.WAD").st_mode & 07777, 0640u);
        } else {
            EXPECT_EQ(scratch.ReadFile("USER.WAD"), "put there meanwhile");
        }
        EXPECT_EQ(EntriesIn(scratch.Path()), 2) << "no temporary name is left";
        EXPECT_TRUE(scratch.ReadFile("vornwork.wad") == converted);
        const struct stat finishedAfter = StatOf("vornwork.wad");
        EXPECT_EQ(finishedAfter.st_nlink, 1u);
        EXPECT_EQ(finishedAfter.st_mode & 07777, 0600u);
        EXPECT_EQ(finishedAfter.st_uid, finishedBefore.st_uid);
        EXPECT_EQ(finishedAfter.st_gid, finishedBefore.st_gid);
        EXPECT_FALSE(CarriesTemporaryMark(scratch.Path() / "vornwork.wad"));
        EXPECT_TRUE(Unlocked("vornwork.wad"));
    }
}

TEST(SafeReplace, ReadOnlyDirectoryFailsWithoutTouchingTheTarget) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    ScratchDirectory scratch;
    FileSystem files;
    std::filesystem::create_directory("locked");
    { std::ofstream("locked/MODEM.CFG") << "kept"; }
    ::chmod("locked", 0555);
    EXPECT_EQ(ErrorOf([&] { files.ReplaceFileSafely("locked/MODEM.CFG", "new"); }), DosErrorCode::PermissionDenied);
    ::chmod("locked", 0755);
    EXPECT_EQ(scratch.ReadFile("locked/MODEM.CFG"), "kept");
}

TEST(DosNames, BareSuiteNamesMatchIgnoringCaseAndKeepTheirName) {
    ScratchDirectory scratch;
    FileSystem files;
    EXPECT_EQ(files.SuiteName("modem.cfg"), "modem.cfg") << "no file: the name as given";
    scratch.WriteFile("MODEM.CFG", "ATZ\r\n");
    EXPECT_EQ(files.SuiteName("modem.cfg"), "MODEM.CFG");
    scratch.WriteFile("modem.cfg", "exact\r\n");
    EXPECT_EQ(files.SuiteName("modem.cfg"), "modem.cfg") << "an exact match wins";
}

TEST(DosNames, DriveRootPathsFollowTheSettingAndIgnoreCase) {
    ScratchDirectory scratch;
    std::filesystem::create_directories("drive/Dos");
    scratch.WriteFile("drive/CONFIG.SYS", "FILES=30\r\n");
    FileSystem files((scratch.Path() / "drive").string());
    EXPECT_EQ(files.DriveRootPath("\\config.sys"), (scratch.Path() / "drive/CONFIG.SYS").string());
    EXPECT_EQ(files.DriveRootPath("\\dos\\emm386.exe"), (scratch.Path() / "drive/Dos/emm386.exe").string());
    EXPECT_EQ(FileSystem().DriveRootPath("\\config.sys").substr(0, 1), "/");
}

}  // namespace
