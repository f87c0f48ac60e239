// The files the suite rewrites survive a full disk and a read-only disk whole.
#include "checker/Checker.h"
#include "checker/ParameterFile.h"
#include "support/SmallDisk.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

using namespace vorn;
using vorn::testing::InDirectory;
using vorn::testing::ReadWholeFile;
using vorn::testing::SmallDisk;
using vorn::testing::ToolRun;

// Runs the checker on a parameter file it has to rewrite, and makes that rewrite fail or stop part
// way. One test uses a small disk, filled or made read-only once the file is in place, and expects
// the old bytes and an error on the screen. The other starts a child for each file operation in
// turn, kills it there, and accepts the old text or the finished new text, nothing in between.
std::string SampleParameterFile() {
    std::string text;
    for (int i = 1; i <= 72; ++i)
        text += (i == 29 || i == 30) ? " some text \r\n" : " " + std::to_string(i) + ".0 \r\n";
    return text;
}

TEST(FullDisk, CheckerRewriteOnAFullOrReadOnlyDiskLeavesVornparmWhole) {
    struct Case {
        const char* what;
        bool readOnly;
        const char* report;
    } cases[] = {{"full disk", false, "Disk full"}, {"read-only disk", true, "Permission denied"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(64 * 1024);
        if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
        const std::string original = SampleParameterFile();
        { std::ofstream(disk.Path() / "VORNPARM.DAT", std::ios::binary) << original; }
        // The stream above was closed at the end of its block, so the file is complete before the
        // disk loses its room or its write access.
        if (c.readOnly) {
            disk.MakeReadOnly();
        } else {
            disk.Fill();
        }
        InDirectory here(disk.Path());
        ToolRun run("<Enter>");
        run.settings.Set("VORN_DRIVE_ROOT", disk.Path().string());
        auto result = run.Run(checker::RunChecker, {"VORNRUN"});
        EXPECT_EQ(result.exitCode, 1);
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += run.Row(row) + "\n";
        EXPECT_NE(screen.find(c.report), std::string::npos) << screen;
        EXPECT_NE(screen.find("CONFIG.SYS not found!"), std::string::npos) << "the scan ran before the rewrite";
        EXPECT_EQ(ReadWholeFile(disk.Path() / "VORNPARM.DAT"), original);
        for (const auto& entry : std::filesystem::directory_iterator(disk.Path())) {
            const auto name = entry.path().filename().string();
            EXPECT_TRUE(name == "VORNPARM.DAT" || name == "filler") << "left behind: " << name;
        }
    }
}

// Runs the checker in a child process that is killed before its n-th file
// operation (never, for n = 0); true when the child got to its end.
bool RunCheckerKilledAt(int n, const std::filesystem::path& driveRoot) {
    pid_t child = ::fork();
    if (child == 0) {
        ToolRun run;
        run.settings.Set("VORN_DRIVE_ROOT", driveRoot.string());
        // Counted from 1, so n = 0 matches no operation and the child runs through.
        int operations = 0;
        run.files.SetFaultHook([&](platform::FileOperation, const std::string&) {
            // SIGKILL cannot be caught, so no destructor or clean-up of the child runs, and
            // WIFEXITED is false in the parent.
            if (++operations == n) ::raise(SIGKILL);
        });
        run.Run(checker::RunChecker, {"VORNRUN"});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status);
}

TEST(KilledRewrite, CheckerKilledAtEveryFileOperationLeavesVornparmOldOrNew) {
    const std::string original = SampleParameterFile();
    std::string rewritten;
    {
        vorn::testing::ScratchDirectory scratch;
        scratch.WriteFile("vornparm.dat", original);
        ASSERT_TRUE(RunCheckerKilledAt(0, scratch.Path()));
        rewritten = scratch.ReadFile("vornparm.dat");
        ASSERT_NE(rewritten, original) << "the canonical form drops the blanks and the .0";
    }
    bool completed = false;
    // Each round starts from a fresh original. If a run makes 12 file operations, n = 1 to 12 are
    // killed and n = 13 completes, which ends the loop; the bound of 1000 stops a run that does
    // not get there.
    for (int n = 1; !completed && n < 1000; ++n) {
        SCOPED_TRACE("killed at file operation " + std::to_string(n));
        vorn::testing::ScratchDirectory scratch;
        scratch.WriteFile("vornparm.dat", original);
        completed = RunCheckerKilledAt(n, scratch.Path());
        const std::string after = scratch.ReadFile("vornparm.dat");
        EXPECT_TRUE(after == original || after == rewritten) << after;
    }
    EXPECT_TRUE(completed);
}

}  // namespace
