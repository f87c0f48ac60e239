#include "ImporterFixture.h"
#include "importer/MessagePanel.h"
#include "importer/SidedefConversion.h"
#include "platform/UpperCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

using namespace vorn::importer;
using vorn::platform::BinaryAccess;
using vorn::platform::PcColour;
namespace platform = vorn::platform;
using vorn::testing::Pairs;
using vorn::testing::RowText;
using vorn::testing::ScratchDirectory;
using vorn::testing::SidedefsLump;
using vorn::testing::SidedefSpec;
using vorn::testing::ToolRun;

constexpr std::size_t LumpOffset = 12;
constexpr std::size_t RecordSize = 30;

// One SIDEDEFS lump at offset 12 of a source file, converted into a work copy
// that starts out as 0xEE bytes, so that every record written shows.
class SidedefPass : public ::testing::Test {
protected:
    // With `names`, the pass learns on from what earlier passes left there.
    void Convert(const Pairs& pairs, const std::vector<SidedefSpec>& sidedefs, const std::string& methodText,
                 SidedefNames* names = nullptr) {
        vorn::platform::TextInput input(vorn::testing::SubstitutionFile(pairs));
        FillSubstitutionTable(input, table);
        const std::string lump = SidedefsLump(sidedefs);
        directory.WriteFile("source.wad", std::string(LumpOffset, 'H') + lump);
        directory.WriteFile("work.wad", std::string(LumpOffset + lump.size(), '\xEE'));
        platform::BinaryFile source = run.files.OpenBinary("source.wad", BinaryAccess::Read);
        platform::BinaryFile work = run.files.OpenBinary("work.wad", BinaryAccess::ReadWrite);
        ImportLog log;
        log.Open(run.files.CreateTextFile("vornimpt.log"));
        CurrentEntry entry;
        entry.lumpOffset = LumpOffset;
        entry.lumpSize = static_cast<std::uint32_t>(lump.size());
        pc.screen.SetColour(PcColour::Yellow, PcColour::Black);
        LumpPass pass{entry, source, work, *panel, log};
        const bool protect = ProtectsSupportedTextures(methodText);
        workChanged =
            names ? ConvertSidedefTextures(pass, table, protect, *names) : ConvertSidedefTextures(pass, table, protect);
        source.Close();
        work.Close();
        log.Close();
    }

    // Record `index` of the work copy: its 30 bytes, or 0xEE bytes when it was not written.
    std::string WorkRecord(std::size_t index) const {
        return directory.ReadFile("work.wad").substr(LumpOffset + index * RecordSize, RecordSize);
    }
    static std::string Record(const SidedefSpec& sidedef) { return SidedefsLump({sidedef}); }
    static std::string Untouched() { return std::string(RecordSize, '\xEE'); }

    ScratchDirectory directory;
    ToolRun run;
    vorn::platform::Pc pc = run.machine.MakePc({}, run.files, run.settings);
    std::optional<MessagePanel> panel{std::in_place, pc.screen};
    SubstitutionTable table;
    bool workChanged = false;  // what the pass returned

    // A new panel on a cleared screen.
    void Fresh() {
        panel.reset();
        panel.emplace(pc.screen);
        pc.screen.Clear();
    }
};

TEST_F(SidedefPass, MatchesByPrefixAndChainsForwardThroughTheTable) {
    Convert({{"SILVER", "WRONG"}, {"COMPUTE", "COMPSTA1"}, {"COMPSTA", "SILVER1"}, {"COMPUTE2", "WRONG"}},
            {{.upper = "compute2", .lower = "-", .middle = "startan3", .sector = 7},
             {.upper = "COMPUTE1", .lower = "STEP1", .middle = "-", .sector = 1}},
            "1");
    // Entry 2 turns the name into COMPSTA1, which entry 3 meets in the same
    // run; entry 1 comes before them and never sees SILVER1, entry 4 never sees COMPUTE2.
    EXPECT_EQ(RowText(pc.screen, 7), "            Comparing Textures 13 1= COMPUTE...COMPSTA1");
    EXPECT_EQ(RowText(pc.screen, 8), "            Comparing Textures 13 1= COMPSTA...SILVER1");
    EXPECT_EQ(RowText(pc.screen, 9), "            Comparing Textures 43 1= COMPUTE...COMPSTA1");
    EXPECT_EQ(RowText(pc.screen, 10), "            Comparing Textures 43 1= COMPSTA...SILVER1");
    EXPECT_EQ(RowText(pc.screen, 11), "");
    EXPECT_EQ(pc.screen.CellAt(7, 12).foreground, 11) << "the report line";
    EXPECT_EQ(pc.screen.CellAt(7, 45).foreground, 4) << "the dots and the new name";
    EXPECT_EQ(pc.screen.CellAt(7, 45).background, 0);
    EXPECT_EQ(pc.screen.Foreground(), 11);

    // All three names go back upper-cased, the other bytes as they were.
    EXPECT_EQ(WorkRecord(0), Record({.upper = "SILVER1", .lower = "-", .middle = "STARTAN3", .sector = 7}));
    EXPECT_EQ(WorkRecord(1), Record({.upper = "SILVER1", .lower = "STEP1", .middle = "-", .sector = 1}));
    EXPECT_EQ(directory.ReadFile("vornimpt.log"),
              " Comparing Textures 13 1= COMPUTE...FIXED\r\n"
              " Comparing Textures 13 1= COMPSTA...FIXED\r\n"
              " Comparing Textures 43 1= COMPUTE...FIXED\r\n"
              " Comparing Textures 43 1= COMPSTA...FIXED\r\n");
    EXPECT_TRUE(workChanged);
}

TEST_F(SidedefPass, TheListProtectsItsTexturesUnlessTheMethodTextIsExactlyThree) {
    const Pairs pairs = {{"STARTAN3", "STARTAN2"}};
    const std::vector<SidedefSpec> sidedefs = {{.middle = "STARTAN3"}, {.middle = "STEP1"}};
    for (const char* method : {"1", "2", " 3", "3.0", "2.5"}) {
        SCOPED_TRACE(method);
        Fresh();
        Convert(pairs, sidedefs, method);
        EXPECT_EQ(RowText(pc.screen, 7), "            Comparing Textures 13 3= STARTAN3...OK");
        EXPECT_EQ(pc.screen.CellAt(7, 50).foreground, 11);
        EXPECT_EQ(WorkRecord(0), Untouched());
        EXPECT_EQ(directory.ReadFile("vornimpt.log"), "");
        EXPECT_FALSE(workChanged);
    }
    Fresh();
    Convert(pairs, sidedefs, "3");
    EXPECT_EQ(RowText(pc.screen, 7), "            Comparing Textures 13 3= STARTAN3...STARTAN2");
    EXPECT_EQ(WorkRecord(0), Record({.middle = "STARTAN2"}));
    EXPECT_EQ(WorkRecord(1), Untouched()) << "a record no entry matches is not written";
    EXPECT_EQ(RowText(pc.screen, 8), "") << "and gets no message";
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), " Comparing Textures 13 3= STARTAN3...FIXED\r\n");
}

// Names kept from an earlier lump decide a later one as a fresh pass would,
// even when the later pass protects otherwise.
TEST_F(SidedefPass, NamesKeptFromAnEarlierLumpDecideAsAFreshPassWould) {
    const Pairs pairs = {{"STARTAN3", "STARG3"}, {"COMP", "SILVER1"}, {"SKULWA", ""}};
    const std::vector<SidedefSpec> sidedefs = {{.upper = "startan3", .lower = "COMPUTE1", .middle = "-"},
                                               {.upper = "skulwall", .lower = "startan3", .middle = "compute1"}};
    const struct {
        const char* earlier;
        const char* later;
    } cases[] = {{"3", "3"}, {"1", "3"}, {"3", "1"}, {"2", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.earlier) + " then " + c.later);
        Fresh();
        Convert(pairs, sidedefs, c.later);
        const std::string freshLog = directory.ReadFile("vornimpt.log");
        const std::string freshWork = directory.ReadFile("work.wad");
        const bool freshChanged = workChanged;

        SidedefNames names;
        Fresh();
        Convert(pairs, sidedefs, c.earlier, &names);
        Convert(pairs, sidedefs, c.later, &names);
        EXPECT_EQ(directory.ReadFile("vornimpt.log"), freshLog);
        EXPECT_EQ(directory.ReadFile("work.wad"), freshWork);
        EXPECT_EQ(workChanged, freshChanged);
    }
}

TEST_F(SidedefPass, AnEmptyNewNameReportsUnchangedAndStillWritesTheRecordUpperCased) {
    Convert({{"SKULWA", ""}, {"STARTAN3", "STARTAN2"}}, {{.upper = "skulwall", .lower = "startan3", .middle = "x"}},
            "1");
    EXPECT_EQ(RowText(pc.screen, 7), "            Comparing Textures 13 1= SKULWA...UNCHANGED");
    EXPECT_EQ(pc.screen.CellAt(7, 50).foreground, 4);
    EXPECT_EQ(RowText(pc.screen, 8), "            Comparing Textures 13 2= STARTAN3...OK");
    EXPECT_EQ(WorkRecord(0), Record({.upper = "SKULWALL", .lower = "STARTAN3", .middle = "X"}));
    EXPECT_EQ(directory.ReadFile("vornimpt.log"), "") << "only replacements are logged";
    EXPECT_TRUE(workChanged);
}

TEST_F(SidedefPass, ADashIsMatchedByADashAndAnEmptyOldNameMatchesEverySlot) {
    Convert({{"-", "MIDGRATE"}}, {{.upper = "-", .lower = "STEP1", .middle = "-"}}, "1");
    EXPECT_EQ(WorkRecord(0), Record({.upper = "MIDGRATE", .lower = "STEP1", .middle = "MIDGRATE"}));

    Fresh();
    Convert({{"", "GRAY1"}}, {{.upper = "-", .lower = "STEP1", .middle = "STARTAN3"}}, "3");
    EXPECT_EQ(WorkRecord(0), Record({.upper = "GRAY1", .lower = "GRAY1", .middle = "GRAY1"}));
    EXPECT_EQ(RowText(pc.screen, 9), "            Comparing Textures 13 3= ...GRAY1");
}

}  // namespace

namespace {

TEST(UpperCaseNameBytes, UpperCasesEachByteAsTheLetterRuleDoesWhateverItsNeighbours) {
    using vorn::importer::UpperCaseNameBytes;
    using vorn::platform::UpperCaseLetter;
    // Every byte value in every position, beside neighbours that are letters,
    // high bytes and the bytes just outside a to z.
    const unsigned char neighbours[] = {'a', 'z', '`', '{', 'A', 0x80, 0xE1, 0xFF, 0x00};
    for (unsigned char around : neighbours) {
        for (int position = 0; position < 8; ++position) {
            for (int value = 0; value < 256; ++value) {
                unsigned char bytes[8];
                std::fill(std::begin(bytes), std::end(bytes), around);
                bytes[position] = static_cast<unsigned char>(value);
                std::uint64_t word;
                std::memcpy(&word, bytes, sizeof word);
                word = UpperCaseNameBytes(word);
                unsigned char upper[8];
                std::memcpy(upper, &word, sizeof word);
                for (int i = 0; i < 8; ++i) {
                    ASSERT_EQ(upper[i], static_cast<unsigned char>(UpperCaseLetter(static_cast<char>(bytes[i]))))
                        << "byte " << value << " at " << position << " beside " << int{around};
                }
            }
        }
    }
}

}  // namespace
