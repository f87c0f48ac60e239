// A process killed at any point of a safe replacement leaves the target either
// as it was or wholly replaced.
#include "platform/FileSystem.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using vorn::platform::FileOperation;
using vorn::platform::FileSystem;
using vorn::testing::ScratchDirectory;

TEST(SafeReplace, KilledAtEveryFileOperationLeavesOldOrNewNeverAMix) {
    ScratchDirectory scratch;
    const std::string original = std::string(150000, 'o') + "end of the original";
    const std::string converted = std::string(300000, 'n') + "end of the converted copy";
    bool completedOnce = false;
    for (int killAt = 1; !completedOnce && killAt < 100; ++killAt) {
        SCOPED_TRACE(killAt);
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
            files.ReplaceFileSafelyFrom("USER.WAD", "vornwork.wad");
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
        }
    }
    EXPECT_TRUE(completedOnce) << "some run got through every operation";
}

std::vector<std::string> Temporaries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".vorn")) names.push_back(name);
    }
    return names;
}

TEST(SafeReplace, TheNextRunRemovesAKilledRunsTemporaryButNeverOneStillHeld) {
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
    const auto left = Temporaries(scratch.Path());
    ASSERT_EQ(left.size(), 1u) << "the killed run left its temporary";
    EXPECT_EQ(left[0].size(), 11u) << "short and of one length";

    // Another run's temporary, locked as a run locks its own while it writes.
    scratch.WriteFile(".vornHELD01", "being written");
    const int held = ::open((scratch.Path() / ".vornHELD01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    FileSystem files;
    files.ReplaceFileSafely("USER.WAD", "new");
    EXPECT_EQ(scratch.ReadFile("USER.WAD"), "new");
    EXPECT_EQ(Temporaries(scratch.Path()), std::vector<std::string>{".vornHELD01"});
    ::close(held);
}

}  // namespace
