// Two imports at once in one directory: the second writes nothing and goes the
// file dialogue's way, the first finishes, and each user file ends as its
// original or its own whole conversion.
#include "importer/Importer.h"
#include "support/ToolHarness.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <map>

namespace {

using namespace vorn;
namespace fs = std::filesystem;
using vorn::testing::ReadWholeFile;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

// Forks a first import, halts it part way through a hook on its file operations, and runs a second
// import in the parent while the first stands still. Two pipes carry one byte each: on one the
// child reports its pause, on the other it waits for leave to go on. Snapshots of the directory,
// file names mapped to bytes, before and after the second run reveal a file it added, removed or
// changed. The last test runs two imports in turn and expects both to convert.
std::map<std::string, std::string> DirectoryContents(const fs::path& directory) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(directory)) {
        contents[entry.path().filename().string()] = ReadWholeFile(entry.path());
    }
    return contents;
}

TEST(ConcurrentImports, ASecondImportInTheSameDirectoryWritesNothingAndTheFirstFinishes) {
    const std::string original = vorn::testing::Sample().Build();
    const std::string converted = vorn::testing::SampleAfterMethod3().Build();
    struct Case {
        const char* what;
        const char* pausedAt;  // the first run waits at its first write to this file
        const char* secondPwad;
    } cases[] = {
        {"the same PWAD, while it is copied", "vornwork.wad", "USER.WAD"},
        {"the same PWAD, while it is converted", "vornimpt.log", "USER.WAD"},
        {"another PWAD, while the first is copied", "vornwork.wad", "OTHER.WAD"},
        {"another PWAD, while the first is converted", "vornimpt.log", "OTHER.WAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("vornpwi.dat", ReadWholeFile(vorn::testing::SourcePath("data/vornpwi.dat")));
        scratch.WriteFile("USER.WAD", original);
        scratch.WriteFile("OTHER.WAD", original);
        int paused[2];
        int resume[2];
        ASSERT_EQ(::pipe(paused), 0);
        ASSERT_EQ(::pipe(resume), 0);
        const pid_t first = ::fork();
        ASSERT_GE(first, 0);
        // The child leaves through _exit on both of its paths, so it neither goes on with the
        // test's loop nor runs the destructors of its copies of the parent's objects.
        if (first == 0) {
            ToolRun run("USER.WAD<Enter>3<Enter>1<Enter>");
            bool waited = false;
            run.files.SetFaultHook([&](platform::FileOperation operation, const std::string& path) {
                // Returning lets the operation go ahead. The flag makes the import stop once, so
                // its later writes to the same file pass freely.
                if (waited || operation != platform::FileOperation::Write || path != c.pausedAt) return;
                waited = true;
                char byte = 'p';
                if (::write(paused[1], &byte, 1) != 1 || ::read(resume[0], &byte, 1) != 1) ::_exit(2);
            });
            ::_exit(run.Run(importer::RunImporter, {"VORNRUN"}).exitCode);
        }
        pollfd waitFor{paused[0], POLLIN, 0};
        char byte = 0;
        // The parent holds its own copy of paused[1], so a child that dies early causes no end of
        // file here; the limit of 30000 ms ends the wait instead.
        const bool reached = ::poll(&waitFor, 1, 30000) == 1 && ::read(paused[0], &byte, 1) == 1;
        EXPECT_TRUE(reached) << "the first import got to its pause";
        if (reached) {
            const auto before = DirectoryContents(scratch.Path());
            ToolRun second(std::string(c.secondPwad) + "<Enter><Enter>");
            const auto result = second.Run(importer::RunImporter, {"VORNRUN"});
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(second.machine.beeps, 1) << "the file dialogue's trap";
            EXPECT_TRUE(DirectoryContents(scratch.Path()) == before) << "the second import wrote nothing";
        }
        // Sent even when no pause was seen: the byte stays in the pipe, and a child that comes
        // late reads it at once. It must precede waitpid, or a paused child and the parent would
        // wait for each other.
        ASSERT_EQ(::write(resume[1], "r", 1), 1);
        int status = 0;
        ASSERT_EQ(::waitpid(first, &status, 0), first);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (int fd : {paused[0], paused[1], resume[0], resume[1]}) ::close(fd);
        EXPECT_EQ(scratch.ReadFile("USER.WAD"), converted) << "the first import's whole conversion";
        EXPECT_EQ(scratch.ReadFile("OTHER.WAD"), original);
        EXPECT_FALSE(scratch.Exists("vornwork.wad"));
    }
}

// Once the first import has ended, its lock is gone with it.
TEST(ConcurrentImports, AnImportAfterAnotherHasEndedRunsAsUsual) {
    ScratchDirectory scratch;
    scratch.WriteFile("vornpwi.dat", ReadWholeFile(vorn::testing::SourcePath("data/vornpwi.dat")));
    scratch.WriteFile("USER.WAD", vorn::testing::Sample().Build());
    scratch.WriteFile("OTHER.WAD", vorn::testing::Sample().Build());
    for (const char* pwad : {"USER.WAD", "OTHER.WAD"}) {
        ToolRun run(std::string(pwad) + "<Enter>3<Enter>1<Enter>");
        EXPECT_EQ(run.Run(importer::RunImporter, {"VORNRUN"}).exitCode, 0);
        // A refusal would beep once, as in the test above, so silence shows that the first run
        // does not hold up the second.
        EXPECT_EQ(run.machine.beeps, 0);
        EXPECT_EQ(scratch.ReadFile(pwad), vorn::testing::SampleAfterMethod3().Build());
    }
}

}  // namespace
