// The read-only data files: the current directory first, then the installed
// data directory, and a note naming the file and both places when neither has it.
#include "platform/DataFiles.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using vorn::testing::ScratchDirectory;
using vorn::testing::ToolRun;

struct Lookup {
    std::string path;
    std::vector<std::string> notes;
};

Lookup Find(const std::optional<std::string>& dataDirectory) {
    ToolRun run;
    if (dataDirectory) run.settings.Set(vorn::platform::DataDirectorySetting, *dataDirectory);
    Lookup lookup;
    run.Run([&](vorn::platform::Pc& pc) { lookup.path = vorn::platform::DataFilePath(pc, "vornhald.hlp"); }, {});
    lookup.notes = vorn::platform::TakeDataFileNotes();
    return lookup;
}

TEST(DataFiles, TheCurrentDirectoryFirstThenTheInstalledOne) {
    ScratchDirectory scratch;
    const std::string here = std::filesystem::current_path().string();
    const std::string installed = (scratch.Path() / "share").string();
    std::filesystem::create_directory(installed);
    vorn::testing::WriteWholeFile(installed + "/vornhald.hlp", "installed\r\n");

    EXPECT_EQ(Find(installed).path, installed + "/vornhald.hlp");
    EXPECT_TRUE(Find(installed).notes.empty());

    scratch.WriteFile("VORNHALD.HLP", "the user's own\r\n");
    const Lookup own = Find(installed);
    EXPECT_EQ(own.path, "VORNHALD.HLP") << "the current directory's copy, found ignoring letter case";
    EXPECT_TRUE(own.notes.empty());
}

TEST(DataFiles, AMissingFileIsNamedWithWhereItWasLookedFor) {
    ScratchDirectory scratch;
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directory("empty");
    std::filesystem::create_directory("locked");
    std::filesystem::permissions("locked", std::filesystem::perms::none);
    vorn::testing::WriteWholeFile("plain", "");
    const std::string start = "vornhald.hlp is neither in the current directory (" + here + ")";
    const struct {
        std::optional<std::string> dataDirectory;
        std::string note;
    } cases[] = {
        {here + "/empty", start + " nor in " + here + "/empty"},
        {here + "/gone", start + " nor in " + here + "/gone (no such directory)"},
        {here + "/plain", start + " nor in " + here + "/plain (not a directory)"},
        {std::nullopt, start + " nor in an installed data directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const Lookup lookup = Find(c.dataDirectory);
        EXPECT_EQ(lookup.path, "vornhald.hlp") << "the bare name, whose opening fails with the tool's own error";
        EXPECT_EQ(lookup.notes, std::vector<std::string>{c.note});
    }
    if (::geteuid() != 0) {
        EXPECT_EQ(Find(here + "/locked").notes,
                  std::vector<std::string>{start + " nor in " + here + "/locked (cannot be read)"});
    }
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

}  // namespace
