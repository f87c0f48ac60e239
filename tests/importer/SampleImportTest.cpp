// The sample that ships in data/samples, imported with the shipped vornpwi.dat.
#include "ImporterFixture.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

namespace {

using namespace vorn::testing;

TEST(Sample, TheShippedFileIsTheDescribedOne) {
    EXPECT_EQ(ReadSourceFile("data/samples/e1m1.wad"), Sample().Build()) << "rewrite it with vornmkwad sample";
}

TEST(Sample, MethodThreeConvertsEveryKindOfThingInIt) {
    ScratchDirectory directory;
    directory.WriteFile("vornpwi.dat", ReadSourceFile("data/vornpwi.dat"));
    directory.WriteFile("e1m1.wad", ReadSourceFile("data/samples/e1m1.wad"));
    ToolRun run("e1m1.wad<Enter>3<Enter>1<Enter>");
    EXPECT_EQ(RunImporter(run).exitCode, 0);
    EXPECT_EQ(directory.ReadFile("e1m1.wad"), SampleAfterMethod3().Build());
    const std::string log = directory.ReadFile("vornimpt.log");
    EXPECT_TRUE(log.starts_with(" Updating  E1M1 to MAP01...\r\n Checking Thing = UNKNOWN\r\n")) << log;
    EXPECT_NE(log.find("= SKULWALL...FIXED\r\n"), std::string::npos) << "method 3 gives SKULWALL its own entry";
}

}  // namespace
