// Archives taken apart: the WADs and texts beside the archive, and every
// hostile archive refused with nothing left of it on the disk.
#include "frontend/archive/ArchiveExtract.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using vorn::archive::ArchiveLimits;
using vorn::archive::TakeOutWads;

// The length 8 is given because the bytes hold zeros, and a plain C string would end at the first
// of them. The whole is 12 bytes long.
const std::string Wad = std::string("PWAD") + std::string("\0\0\0\0\x0c\0\0\0", 8);

// The archives are made anew for each test by a Python script in a scratch folder. The tests work
// on copies from Place, never on the fixtures themselves, so one archive can serve several cases.
class ArchiveExtract : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures = scratch.Path() / "fixtures";
        const std::string command =
            "python3 " + std::string(VORN_SOURCE_DIR) + "/tests/archive/make_archives.py " + fixtures.string();
        // A failed script ends the test here: googletest does not run the test body after a fatal
        // failure in SetUp.
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Place makes its folder with create_directory, which makes one level only, so the parent
        // has to be there first.
        fs::create_directory(scratch.Path() / "downloads");
    }

    // The archive copied into an empty folder; the path of the copy.
    std::string Place(const std::string& archive) {
        // Names is compared with the whole content of the folder, so a file left by the case
        // before would fail the next one.
        fs::remove_all(Folder());
        fs::create_directory(Folder());
        fs::copy_file(fixtures / archive, Folder() / archive);
        return (Folder() / archive).string();
    }
    // One level below "downloads", so that a member named '../evil.wad' would land in a folder the
    // tests own and can look into.
    fs::path Folder() const { return scratch.Path() / "downloads" / "here"; }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        // Only the top level is listed; a folder left behind would show as one unexpected name.
        for (const auto& entry : fs::directory_iterator(Folder())) names.insert(entry.path().filename().string());
        return names;
    }
    std::string Read(const std::string& name) const {
        // A file that cannot be opened reads as an empty string, so a WAD that was never written
        // fails the comparison with Wad.
        std::ifstream in(Folder() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    vorn::testing::ScratchDirectory scratch;
    fs::path fixtures;
};

TEST_F(ArchiveExtract, EveryFormatGivesItsWadsAndTextsBesideIt) {
    // Names keep their case, and a single compressed file loses only its last suffix:
    // single.WAD.bz2 gives single.WAD, capitals kept.
    const struct {
        const char* archive;
        std::set<std::string> taken;
    } cases[] = {
        {"good.zip", {"E1.WAD", "readme.txt"}},
        {"stored.zip", {"e1.wad"}},
        {"good.tar.gz", {"e1.wad", "e1.txt"}},
        {"good.tar.bz2", {"e1.wad"}},
        {"good.tar.xz", {"e1.wad"}},
        // One compressed file, named by the archive.
        {"single.wad.gz", {"single.wad"}},
        {"single.WAD.bz2", {"single.WAD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string path = Place(c.archive);
        const auto result = TakeOutWads(path);
        EXPECT_TRUE(result.archive);
        EXPECT_EQ(result.refusal, "");
        std::set<std::string> expected = c.taken;
        // The archive has to survive its own unpacking, so it belongs to the names expected.
        expected.insert(c.archive);
        EXPECT_EQ(Names(), expected) << "the folders dropped, setup.exe left in, nothing of the run left over";
        std::set<std::string> wads;
        for (const auto& file : result.files) {
            EXPECT_EQ(fs::path(file.path).parent_path(), Folder());
            // The texts are checked by name alone; the files marked as WADs are also read back and
            // compared byte for byte.
            if (file.wad) wads.insert(fs::path(file.path).filename().string());
        }
        for (const auto& name : wads) EXPECT_EQ(Read(name), Wad);
    }
}

TEST_F(ArchiveExtract, ANameThatIsThereIsNeverOverwritten) {
    // E1.WAD and E1-2.WAD are both taken, so the first run writes E1-3.WAD; the second finds that
    // one too and writes E1-4.WAD. The number goes before the extension and starts at 2, as
    // readme-2.txt shows.
    const std::string path = Place("good.zip");
    std::ofstream(Folder() / "E1.WAD") << "the player's own";
    std::ofstream(Folder() / "E1-2.WAD") << "an earlier copy";
    const auto first = TakeOutWads(path);
    ASSERT_EQ(first.refusal, "");
    const auto second = TakeOutWads(path);
    ASSERT_EQ(second.refusal, "");
    EXPECT_EQ(Read("E1.WAD"), "the player's own");
    EXPECT_EQ(Read("E1-2.WAD"), "an earlier copy");
    EXPECT_EQ(Read("E1-3.WAD"), Wad);
    EXPECT_EQ(Read("E1-4.WAD"), Wad);
    EXPECT_EQ(Read("readme.txt"), Read("readme-2.txt"));
    // `path` carries the new name on the disk, while `member` keeps the quoted name inside the
    // archive, folder included.
    EXPECT_EQ(second.files[0].path, (Folder() / "E1-4.WAD").string());
    EXPECT_EQ(second.files[0].member, "'MAPS/E1.WAD'");
}

TEST_F(ArchiveExtract, AHostileArchiveIsRefusedAndLeavesNothing) {
    // Each set tightens a different limit, so that the refusal shows which one was met. 1 << 20 is
    // 1048576 bytes, written as "1 MB" in the message.
    ArchiveLimits small;
    small.members = 10;
    small.ratioFloor = 1 << 20;
    ArchiveLimits tight;
    tight.memberBytes = 1 << 20;
    // bomb.zip stands here twice: under the default limits its ratio is refused, under `tight` the
    // size of its one named member is reported instead.
    const struct {
        const char* archive;
        ArchiveLimits limits;
        const char* refusal;
    } cases[] = {
        {"climbs.zip", {}, "member '../evil.wad' would leave the folder"},
        // The reader turns a DOS archiver's "\" into "/".
        {"backslash.zip", {}, "member '../evil.wad' would leave the folder"},
        {"absolute.tar", {}, "member '/var/evil.wad' would leave the folder"},
        {"symlink.tar", {}, "member 'evil.wad' is a link or a device, not a file"},
        {"hardlink.tar", {}, "member 'evil.wad' is a link or a device, not a file"},
        {"device.tar", {}, "member 'evil.wad' is a link or a device, not a file"},
        {"control.tar", {}, "member 'e?[2Jvil.wad' has control characters in its name"},
        {"texts-only.zip", {}, "it holds no WAD"},
        {"notes.txt.gz", {}, "it holds no WAD"},
        {"many.zip", small, "it has more than 10 members: refused as an archive bomb"},
        {"bomb.zip", {}, "its members unpack to more than 100 times its size: refused as an archive bomb"},
        {"bomb.zip", tight, "member 'big.wad' unpacks to more than 1 MB: refused as an archive bomb"},
        {"plain.wad", {}, "it is no archive that can be read"},
        {"text.txt", {}, "it is no archive that can be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::string path = Place(c.archive);
        const auto result = TakeOutWads(path, c.limits);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_TRUE(result.files.empty());
        EXPECT_EQ(Names(), std::set<std::string>{c.archive}) << "nothing taken out, nothing of the run left";
        // Names lists only the folder itself, so the place a climbing member would reach is looked
        // at separately.
        EXPECT_FALSE(fs::exists(Folder().parent_path() / "evil.wad"));
    }
    // A file of this name may belong to the machine that runs the tests; it counts as a failure
    // only when it has the 12 bytes of Wad.
    EXPECT_FALSE(fs::exists("/var/evil.wad") && fs::file_size("/var/evil.wad") == Wad.size());
}

TEST_F(ArchiveExtract, AStopRemovesWhatWasBegun) {
    const std::string path = Place("good.tar.gz");
    // The callback asks for a stop at its very first call. Without it this archive would leave
    // e1.wad and e1.txt.
    const auto result = TakeOutWads(path, {}, [] { return true; });
    EXPECT_EQ(result.refusal, "interrupted");
    EXPECT_EQ(Names(), std::set<std::string>{"good.tar.gz"});
}

}  // namespace
