// Whatever fails underneath an import (a write, a full disk, the work copy
// vanishing, the process killed), the user's PWAD ends byte for byte either as
// it was or as the complete converted file.
#include "importer/Importer.h"
#include "platform/DosError.h"
#include "support/SmallDisk.h"
#include "support/ToolHarness.h"
#include "tools/pwad/PwadBuilder.h"
#include "tools/pwad/SampleWad.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <optional>

namespace {

using namespace vorn;
using vorn::testing::InDirectory;
using vorn::testing::ReadWholeFile;
using vorn::testing::RunResult;
using vorn::testing::ScratchDirectory;
using vorn::testing::SmallDisk;
using vorn::testing::ToolRun;
using vorn::testing::WriteWholeFile;

constexpr const char* Keys = "USER.WAD<Enter>3<Enter>1<Enter>";

std::string ShippedTable() { return ReadWholeFile(vorn::testing::SourcePath("data/vornpwi.dat")); }

struct Outcome {
    RunResult result;
    bool faulted = false;
};

// One import of the sample with `fault` run before the n-th file operation.
Outcome ImportWithFault(int n, const std::function<void(const std::string& path)>& fault) {
    ToolRun run(Keys);
    int operations = 0;
    Outcome outcome;
    run.files.SetFaultHook([&](platform::FileOperation, const std::string& path) {
        if (++operations == n) {
            outcome.faulted = true;
            fault(path);
        }
    });
    outcome.result = run.Run(importer::RunImporter, {"VORNRUN"});
    return outcome;
}

TEST(ImportFaults, AFailureAtEveryFileOperationLeavesTheOriginalOrTheConvertedFile) {
    const std::string original = vorn::testing::Sample().Build();
    const std::string converted = vorn::testing::SampleAfterMethod3().Build();
    struct Kind {
        const char* what;
        std::function<void(const std::string&)> fault;
    } kinds[] = {
        {"Disk full", [](const std::string&) { throw platform::DosError(platform::DosErrorCode::DiskFull); }},
        {"Device I/O error",
         [](const std::string&) { throw platform::DosError(platform::DosErrorCode::DeviceIoError); }},
        {"work copy removed", [](const std::string&) { std::filesystem::remove("vornwork.wad"); }},
    };
    for (const auto& kind : kinds) {
        bool completed = false;
        int convertedRuns = 0;
        for (int n = 1; !completed && n < 10000; ++n) {
            SCOPED_TRACE(std::string(kind.what) + " at file operation " + std::to_string(n));
            ScratchDirectory scratch;
            scratch.WriteFile("vornpwi.dat", ShippedTable());
            scratch.WriteFile("USER.WAD", original);
            Outcome outcome = ImportWithFault(n, kind.fault);
            const std::string after = scratch.ReadFile("USER.WAD");
            ASSERT_TRUE(after == original || after == converted) << "size " << after.size();
            if (after == converted) ++convertedRuns;
            if (!outcome.faulted) {
                completed = true;
                EXPECT_EQ(after, converted) << "a run without a fault converts";
                EXPECT_EQ(outcome.result.exitCode, 0);
            }
        }
        EXPECT_TRUE(completed) << kind.what;
        EXPECT_GT(convertedRuns, 0) << kind.what;
    }
}

TEST(ImportFaults, KilledAtEveryFileOperationLeavesTheOriginalOrTheConvertedFile) {
    const std::string original = vorn::testing::Sample().Build();
    const std::string converted = vorn::testing::SampleAfterMethod3().Build();
    bool completed = false;
    for (int n = 1; !completed && n < 10000; ++n) {
        SCOPED_TRACE("killed at file operation " + std::to_string(n));
        ScratchDirectory scratch;
        scratch.WriteFile("vornpwi.dat", ShippedTable());
        scratch.WriteFile("USER.WAD", original);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ImportWithFault(n, [](const std::string&) { ::raise(SIGKILL); });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string after = scratch.ReadFile("USER.WAD");
        ASSERT_TRUE(after == original || after == converted) << "size " << after.size();
        if (WIFEXITED(status)) {
            completed = true;
            EXPECT_EQ(after, converted);
        }
    }
    EXPECT_TRUE(completed);
}

TEST(ImportFaults, AFullOrReadOnlyDiskNeverCostsTheUsersFile) {
    const std::string original = vorn::testing::Sample().Build();
    const std::string converted = vorn::testing::SampleAfterMethod3().Build();
    struct Case {
        const char* what;
        std::size_t leave;  // bytes left free once the user's files are there
        bool readOnly;
        bool refuseLink;  // the file system gives the work copy no second name
        const char* shown;
        bool converts;
    } cases[] = {
        // No room for the work copy: the file dialogue's trap.
        {"no room for the work copy", 0, false, false, "No Matching File!", false},
        // Room for the work copy and the log but not for a copy of it beside the user's file.
        {"no room for a copied replacement", original.size() + 4096, false, true, "Disk full", false},
        // The same room is enough where the work copy itself takes the user's file's place.
        {"room for the work copy alone", original.size() + 4096, false, false, "Conversion complete!", true},
        // Nothing can be written: refused before any work, with the reason.
        {"a read-only disk", 0, true, false, "Permission denied", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(256 * 1024);
        if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
        WriteWholeFile(disk.Path() / "vornpwi.dat", ShippedTable());
        WriteWholeFile(disk.Path() / "USER.WAD", original);
        if (c.readOnly) {
            disk.MakeReadOnly();
        } else {
            disk.FillLeaving(c.leave);
        }
        std::optional<InDirectory> here(disk.Path());
        ToolRun run(std::string(Keys) + "<Enter>");
        run.files.SetFaultHook([&](platform::FileOperation operation, const std::string&) {
            if (c.refuseLink && operation == platform::FileOperation::Link) {
                throw platform::DosError(platform::DosErrorCode::PermissionDenied);
            }
        });
        bool shown = false;
        struct Watch : platform::ScreenObserver {
            ToolRun& run;
            const char* text;
            bool& shown;
            Watch(ToolRun& run, const char* text, bool& shown) : run(run), text(text), shown(shown) {}
            void ScreenChanged() override {
                for (int row = 1; row <= 25 && !shown; ++row) shown = run.Row(row).find(text) != std::string::npos;
            }
        } watch(run, c.shown, shown);
        run.machine.screen.SetObserver(&watch);
        run.Run(importer::RunImporter, {"VORNRUN"});
        run.machine.screen.SetObserver(nullptr);
        here.reset();
        EXPECT_TRUE(shown) << c.shown;
        EXPECT_EQ(ReadWholeFile(disk.Path() / "USER.WAD"), c.converts ? converted : original);
        // A work copy cut short, or one left after the fatal report, would keep the disk full.
        EXPECT_FALSE(std::filesystem::exists(disk.Path() / "vornwork.wad")) << "no work copy stays";
    }
}

TEST(ImportFaults, HostileDirectoriesEndQuicklyAndKeepTheFile) {
    auto header = [](std::uint32_t count, std::uint32_t offset) {
        return "PWAD" + vorn::testing::LittleEndianBytes(count, 4) + vorn::testing::LittleEndianBytes(offset, 4);
    };
    auto entry = [](std::uint32_t offset, std::uint32_t size, const char* name) {
        return vorn::testing::LittleEndianBytes(offset, 4) + vorn::testing::LittleEndianBytes(size, 4) +
               vorn::testing::Name8(name);
    };
    struct Case {
        const char* what;
        std::string wad;
    } cases[] = {
        {"11 bytes", std::string("PWAD\x01\x00\x00\x00\x0C\x00\x00", 11)},
        {"directory offset negative as a signed number", header(1, 0x80000000u) + entry(12, 0, "E1M1")},
        {"count near 2^31", header(0x7FFFFFFFu, 12) + entry(12, 0, "DATA")},
        {"offset and size near 2^31", header(1, 12) + entry(0x7FFFFFF0u, 0x7FFFFFF0u, "SIDEDEFS")},
        {"offset and size near 2^32", header(1, 12) + entry(0xFFFFFFF0u, 0x20u, "THINGS")},
        {"size that wraps past 2^32", header(1, 12) + entry(12, 0xFFFFFFFFu, "SECTORS")},
        {"a lump that overlaps the directory", header(2, 12) + entry(12, 32, "SIDEDEFS") + entry(0, 0, "VERTEXES")},
        {"a directory entry cut in half", header(2, 12) + entry(0, 0, "DATA") + entry(0, 0, "THINGS").substr(0, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        scratch.WriteFile("vornpwi.dat", ShippedTable());
        scratch.WriteFile("USER.WAD", c.wad);
        ToolRun run(std::string(Keys) + "<Enter>");
        RunResult result = run.Run(importer::RunImporter, {"VORNRUN"});
        EXPECT_FALSE(result.scriptRanOut);
        EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 1) << result.exitCode;
        EXPECT_EQ(scratch.ReadFile("USER.WAD"), c.wad) << "nothing in these needs converting";
    }
}

}  // namespace
