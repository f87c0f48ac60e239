#include "platform/DosError.h"
#include "platform/FileSystem.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using vorn::platform::DosError;
using vorn::platform::FileSystem;

TEST(CopyFile, OntoTheSameFileUnderAnotherNameRaisesAndLeavesItWhole) {
    vorn::testing::ScratchDirectory directory;
    directory.WriteFile("data.wad", "PWAD and more");
    std::filesystem::create_symlink("data.wad", directory.Path() / "link.wad");
    std::filesystem::create_hard_link("data.wad", directory.Path() / "hard.wad");
    FileSystem files;
    for (const char* name : {"data.wad", "./data.wad", "link.wad", "hard.wad"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(files.SameFile("data.wad", name));
        EXPECT_THROW(files.CopyFile(name, "data.wad"), DosError);
        EXPECT_EQ(directory.ReadFile("data.wad"), "PWAD and more");
    }
    EXPECT_FALSE(files.SameFile("data.wad", "missing.wad"));
    files.CopyFile("data.wad", "copy.wad");
    EXPECT_EQ(directory.ReadFile("copy.wad"), "PWAD and more");
    EXPECT_FALSE(files.SameFile("data.wad", "copy.wad"));
}

TEST(CopyFile, ASourceThatGrowsWhileItIsCopiedIsCopiedAsFarAsItWasWhenOpened) {
    vorn::testing::ScratchDirectory directory;
    const std::string start(200000, 's');
    directory.WriteFile("growing.wad", start);
    FileSystem files;
    // Every read of the source finds another block behind it, as with a file
    // something keeps appending to.
    files.SetFaultHook([&](vorn::platform::FileOperation operation, const std::string& path) {
        if (operation == vorn::platform::FileOperation::Read && path == "growing.wad") {
            std::ofstream(directory.Path() / "growing.wad", std::ios::binary | std::ios::app)
                << std::string(65536, 'g');
        }
    });
    files.CopyFile("growing.wad", "vornwork.wad");
    EXPECT_EQ(directory.ReadFile("vornwork.wad"), start);
}

}  // namespace
