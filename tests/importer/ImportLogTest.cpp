// The log gathers its lines into blocks of a mebibyte: each block ends with a
// whole line, goes out in one write (on the writer thread, while the next
// fills), and still reaches the file when the run ends in a failure.
#include "ImporterFixture.h"
#include "importer/ImportLog.h"
#include "platform/DosError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace vorn::importer;
using vorn::platform::DosError;
using vorn::platform::DosErrorCode;
using vorn::platform::FileOperation;
using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

class Log : public ::testing::Test {
protected:
    Log() {
        run.files.SetFaultHook([this](FileOperation operation, const std::string& path) {
            if (operation != FileOperation::Write || path != LogFileName) return;
            ++writes;
            if (writes == failingWrite) throw DosError(DosErrorCode::DiskFull);
        });
    }
    // Line `n`: 98 bytes, 100 with its CR LF.
    static std::string Line(int n) {
        std::string text = "line " + std::to_string(n);
        return text + std::string(98 - text.size(), '.');
    }

    ScratchDirectory directory;
    ToolRun run;
    int writes = 0;
    int failingWrite = 0;
};

TEST_F(Log, ABlockGoesOutInOneWriteOnceItHoldsAMebibyteEndingWithAWholeLine) {
    std::string expected;
    ImportLog log;
    log.Open(run.files.CreateTextFile(LogFileName));
    const int lines = (ImportLog::BlockBytes + 99) / 100;  // the last one fills the block
    for (int n = 0; n < lines; ++n) {
        if (n == lines - 1) {
            EXPECT_EQ(writes, 0) << "nothing written before the block is full";
        }
        if (n % 2) {
            log.WriteLine(Line(n));
        } else {
            const std::string line = Line(n);
            log.WriteFormatted(line.size(), [&](char* at) { return std::copy(line.begin(), line.end(), at); });
        }
        expected += Line(n) + "\r\n";
    }
    log.AwaitWrites();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(directory.ReadFile(LogFileName), expected) << "the block ends with the line that filled it";
    log.WriteLine("last", " one");
    log.Close();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(directory.ReadFile(LogFileName), expected + "last one\r\n");
}

TEST_F(Log, AFailedBlockIsReportedAndNotWrittenAgainWhileWhatFollowsStillReachesTheFile) {
    failingWrite = 1;
    std::string afterFailure;
    {
        ImportLog log;
        log.Open(run.files.CreateTextFile(LogFileName));
        bool failed = false;
        for (int n = 0; !failed; ++n) {
            try {
                log.WriteLine(Line(n));
            } catch (const DosError& error) {
                EXPECT_EQ(error.Code(), DosErrorCode::DiskFull);
                failed = true;
            }
        }
        log.WriteLine("after the failure");
        afterFailure = "after the failure\r\n";
        // Ended by a failure elsewhere: the log is never closed, only destroyed.
    }
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(directory.ReadFile(LogFileName), afterFailure);
}

TEST_F(Log, AFailedWriteOfTheLastBlockHandedOverIsReportedAtTheClose) {
    failingWrite = 1;
    ImportLog log;
    log.Open(run.files.CreateTextFile(LogFileName));
    const int lines = (ImportLog::BlockBytes + 99) / 100;  // the last one hands the block over
    for (int n = 0; n < lines; ++n) log.WriteLine(Line(n));
    log.WriteLine("after the block");
    try {
        log.Close();
        ADD_FAILURE() << "the close reported no failure";
    } catch (const DosError& error) {
        EXPECT_EQ(error.Code(), DosErrorCode::DiskFull);
    }
    EXPECT_NO_THROW(log.Close()) << "closed all the same";
    EXPECT_EQ(directory.ReadFile(LogFileName), "");
}

TEST_F(Log, ALogThatIsNotOpenRefusesLinesAndClosesQuietly) {
    ImportLog log;
    EXPECT_THROW(log.WriteLine("x"), DosError);
    EXPECT_NO_THROW(log.Close());
}

}  // namespace
