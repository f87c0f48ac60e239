#include "platform/DosError.h"
#include "platform/FileSystem.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
