// A process killed at any point of a safe replacement leaves the target either
// as it was or wholly replaced.
#include "platform/FileSystem.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
