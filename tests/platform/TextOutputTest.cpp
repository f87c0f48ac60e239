#include "platform/FileSystem.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

namespace {

using vorn::platform::FileSystem;
using vorn::platform::TextOutput;

TEST(TextOutput, AGatheringFileWritesInBlocksAndAtTheEndHoweverItEnds) {
    vorn::testing::ScratchDirectory directory;
    FileSystem files;

    TextOutput plain = files.CreateTextFile("plain.txt");
    plain.WriteLine("at once");
    EXPECT_EQ(directory.ReadFile("plain.txt"), "at once\r\n");

    TextOutput log = files.CreateTextFile("log.txt");
    log.GatherWrites();
    log.WriteLine("first");
    EXPECT_EQ(directory.ReadFile("log.txt"), "") << "gathered";
    const std::string line(100, 'x');
    for (int i = 0; i < 700; ++i) log.WriteLine(line);
    EXPECT_GE(directory.ReadFile("log.txt").size(), 64u * 1024) << "a full block went out";
    log.WriteLine("last");
    log.Close();
    std::string expected = "first\r\n";
    for (int i = 0; i < 700; ++i) expected += line + "\r\n";
    EXPECT_EQ(directory.ReadFile("log.txt"), expected + "last\r\n");

    {
        TextOutput unclosed = files.CreateTextFile("unclosed.txt");
        unclosed.GatherWrites();
        unclosed.WriteLine("kept");
    }
    EXPECT_EQ(directory.ReadFile("unclosed.txt"), "kept\r\n") << "destroyed without Close, as a failure unwinds";

    TextOutput moved = files.CreateTextFile("moved.txt");
    moved.GatherWrites();
    moved.WriteLine("before");
    moved = files.CreateTextFile("other.txt");
    EXPECT_EQ(directory.ReadFile("moved.txt"), "before\r\n");
}

}  // namespace
