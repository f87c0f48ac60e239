// A process killed at any point of a safe replacement leaves the target either
// as it was or wholly replaced.
#include "platform/FileSystem.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <set>
#include <vector>

namespace {

using vorn::platform::FileOperation;
using vorn::platform::FileSystem;
using vorn::testing::ScratchDirectory;

std::set<std::string> DotFiles(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) names.insert(name);
    }
    return names;
}

// The two ways a finished file replaces a target: its bytes copied into a
// temporary, or the file itself under a temporary name.
struct Way {
    const char* what;
    bool linked;
};
constexpr Way Ways[] = {{"copied", false}, {"linked", true}};

void ReplaceWithWorkCopy(FileSystem& files, const Way& way) {
    if (!way.linked) {
        files.ReplaceFileSafelyFrom("USER.WAD", "vornwork.wad");
        return;
    }
    const auto finished = files.OpenBinary("vornwork.wad", vorn::platform::BinaryAccess::ReadWrite);
    files.ReplaceFileSafelyWith(files.ResolveReplacement("USER.WAD"), finished);
}

bool IsTemporaryOf(const std::filesystem::path& directory, ino_t inode) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        struct stat info;
        if (vorn::platform::IsTemporaryName(entry.path().filename().string()) &&
            ::stat(entry.path().c_str(), &info) == 0 && info.st_ino == inode) {
            return true;
        }
    }
    return false;
}

TEST(SafeReplace, KilledAtEveryFileOperationLeavesOldOrNewNeverAMix) {
    const std::string original = std::string(150000, 'o') + "end of the original";
    const std::string converted = std::string(300000, 'n') + "end of the converted copy";
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.what);
        ScratchDirectory scratch;
        bool completedOnce = false;
        for (int killAt = 1; !completedOnce && killAt < 100; ++killAt) {
            SCOPED_TRACE(killAt);
            // Written anew: after a linked replacement both names stand for one file.
            std::filesystem::remove(scratch.Path() / "USER.WAD");
            std::filesystem::remove(scratch.Path() / "vornwork.wad");
            scratch.WriteFile("USER.WAD", original);
            scratch.WriteFile("vornwork.wad", converted);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                FileSystem files;
                int operations = 0;
                files.SetFaultHook([&](FileOperation, const std::string&) {
                    if (++operations == killAt) ::raise(SIGKILL);
                });
                ReplaceWithWorkCopy(files, way);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            const std::string after = scratch.ReadFile("USER.WAD");
            if (WIFEXITED(status)) {
                completedOnce = true;
                EXPECT_EQ(after, converted);
            } else {
                ASSERT_TRUE(WIFSIGNALED(status));
                EXPECT_TRUE(after == original || after == converted) << "size " << after.size();
                // The next run takes the killed run's temporary name, never the finished file.
                vorn::platform::RemoveLeftoverTemporaries(scratch.Path());
                struct stat work;
                ASSERT_EQ(::stat((scratch.Path() / "vornwork.wad").c_str(), &work), 0);
                EXPECT_FALSE(IsTemporaryOf(scratch.Path(), work.st_ino)) << "the leftover name is removed";
                EXPECT_EQ(scratch.ReadFile("vornwork.wad"), converted);
            }
        }
        EXPECT_TRUE(completedOnce) << "some run got through every operation";
    }
}

// While a replacement is on its way, another run's removal of leftovers in
// the folder leaves its temporary alone: it is locked.
TEST(SafeReplace, AnotherRunsCleanerLeavesATemporaryOnItsWayInPlace) {
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.what);
        ScratchDirectory scratch;
        scratch.WriteFile("USER.WAD", "old");
        scratch.WriteFile("vornwork.wad", "converted");
        FileSystem files;
        int temporaries = -1;
        files.SetFaultHook([&](FileOperation operation, const std::string&) {
            if (operation != FileOperation::Rename) return;
            vorn::platform::RemoveLeftoverTemporaries(scratch.Path());
            temporaries = 0;
            for (const auto& name : DotFiles(scratch.Path())) temporaries += vorn::platform::IsTemporaryName(name);
        });
        ReplaceWithWorkCopy(files, way);
        EXPECT_EQ(temporaries, 1) << "the temporary stood when it was put in place";
        EXPECT_EQ(scratch.ReadFile("USER.WAD"), "converted");
    }
}

void Mark(const std::filesystem::path& file) {
    ASSERT_EQ(::setxattr(file.c_str(), vorn::platform::TemporaryMark, "1", 1, 0), 0) << "extended attributes";
}

// Only a temporary that is ours by name and by mark, and that no run holds,
// is removed; every file a user may have made stays.
TEST(SafeReplace, TheNextRunRemovesAKilledRunsTemporaryAndNothingElse) {
    ScratchDirectory scratch;
    scratch.WriteFile("USER.WAD", "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileSystem files;
        files.SetFaultHook([&](FileOperation operation, const std::string&) {
            if (operation == FileOperation::Write) ::raise(SIGKILL);
        });
        files.ReplaceFileSafely("USER.WAD", "new");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto left = DotFiles(scratch.Path());
    ASSERT_EQ(left.size(), 1u) << "the killed run left its temporary";
    EXPECT_TRUE(vorn::platform::IsTemporaryName(*left.begin())) << *left.begin();

    // The user's own files, some named as the suite's temporaries once were,
    // one named as they are now but never marked.
    const std::set<std::string> users = {".vornhalder", ".vornconfig", ".vornnotes1", ".vorn~notes1.tmp"};
    for (const auto& name : users) scratch.WriteFile(name, "the user's " + name);
    // Another run's temporary, locked and marked as a run keeps its own while it writes.
    scratch.WriteFile(".vorn~HELD01.tmp", "being written");
    Mark(scratch.Path() / ".vorn~HELD01.tmp");
    const int held = ::open((scratch.Path() / ".vorn~HELD01.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    FileSystem files;
    files.ReplaceFileSafely("USER.WAD", "new");
    EXPECT_EQ(scratch.ReadFile("USER.WAD"), "new");
    std::set<std::string> expected = users;
    expected.insert(".vorn~HELD01.tmp");
    EXPECT_EQ(DotFiles(scratch.Path()), expected);
    for (const auto& name : users) EXPECT_EQ(scratch.ReadFile(name), "the user's " + name);
    ::close(held);
    char value[4];
    EXPECT_LT(::getxattr((scratch.Path() / "USER.WAD").c_str(), vorn::platform::TemporaryMark, value, sizeof value), 0)
        << "the replaced file carries no mark";
}

}  // namespace
