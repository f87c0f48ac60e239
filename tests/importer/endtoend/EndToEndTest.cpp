// The real vornpwi program, run from a key script in a scratch directory on
// the shipped sample and data file.
#include "frame/CommandLine.h"
#include "support/ToolHarness.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace vorn::testing;

// Runs vornpwi in the current directory with `keys` as its key script; the
// snapshot of its last screen goes to "snapshot".
int RunVornpwi(const ScratchDirectory& directory, const std::string& keys, const std::vector<std::string>& arguments) {
    directory.WriteFile("keys", keys);
    pid_t child = ::fork();
    if (child == 0) {
        ::setenv("VORN_KEY_SCRIPT", "keys", 1);
        ::setenv("VORN_SNAPSHOT", "snapshot", 1);
        ::unsetenv("VORN_SCRIPT_CLOCK");
        // execv takes pointers to non-const characters and a null pointer as the end of the list.
        // The strings belong to the caller and live until the new program replaces the child.
        std::vector<char*> argv{const_cast<char*>(VORNPWI_PROGRAM)};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(VORNPWI_PROGRAM, argv.data());
        // Reached only when execv fails. _Exit ends the child at once, without running the exit
        // handlers or flushing the buffers it copied from the test program.
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status lies between 0 and 255, so -1 can only mean that a signal ended the program.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The program works on copies, so an import cannot change the sample in the source tree.
        directory.WriteFile("vornpwi.dat", ReadWholeFile(SourcePath("data/vornpwi.dat")));
        directory.WriteFile("e1m1.wad", ReadWholeFile(SourcePath("data/samples/e1m1.wad")));
    }
    std::string SnapshotRow(int row) const {
        std::istringstream lines(directory.ReadFile("snapshot"));
        std::string line;
        for (int i = 0; i < row && std::getline(lines, line); ++i) {}
        // For a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, which leaves an
        // empty string.
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }
    ScratchDirectory directory;
    const std::string keyword{vorn::frame::LaunchKeyword()};
};

TEST_F(EndToEnd, ImportsTheSampleWithMethodThree) {
    EXPECT_EQ(RunVornpwi(directory, "e1m1.wad<Enter>3<Enter>1<Enter>", {keyword}), 0);
    EXPECT_EQ(directory.ReadFile("e1m1.wad"), SampleAfterMethod3().Build());
    EXPECT_FALSE(directory.Exists("vornwork.wad"));
    EXPECT_TRUE(directory.ReadFile("vornimpt.log").starts_with(" Updating  E1M1 to MAP01...\r\n"));
    EXPECT_EQ(SnapshotRow(1), "Conversion complete! DOOM Away!");
}

TEST_F(EndToEnd, RefusesToStartWithoutTheKeywordAndStopsWhereTheScriptEnds) {
    // A refused start also ends with exit code 0, so only the screen tells it from a finished
    // import.
    EXPECT_EQ(RunVornpwi(directory, "", {"SETUP"}), 0);
    EXPECT_EQ(SnapshotRow(6), "This program requires the VORNHALDER environment to run.");
    EXPECT_EQ(RunVornpwi(directory, "e1m1.wad<Enter>", {keyword}), 3) << "the script ran out at the method prompt";
    EXPECT_NE(SnapshotRow(5).find("Conversion Method"), std::string::npos);
    EXPECT_EQ(directory.ReadFile("e1m1.wad"), Sample().Build());
}

}  // namespace
