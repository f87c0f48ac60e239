/*
 * Checks how the substitution data file is read field by field, what the built-in list of
 * supported textures holds, and how a filled table changes a name. Text goes through a TextInput
 * to ReadDataField or FillSubstitutionTable; the filled table goes to ApplySubstitutions, whose
 * result lists the entries that matched and the final slot name. The last test runs the whole
 * importer in a scratch directory with a missing, short or faulty data file and judges it by exit
 * code, screen and files left behind.
 */
#include "ImporterFixture.h"
#include "importer/SidedefConversion.h"
#include "importer/SubstitutionData.h"
#include "platform/DosError.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace vorn::importer;
using vorn::platform::DosError;
using vorn::platform::DosErrorCode;
using vorn::platform::TextInput;
using vorn::testing::RowText;
using vorn::testing::ScratchDirectory;
using vorn::testing::SubstitutionFile;
using vorn::testing::ToolRun;

// The caller gives the count because a read past the last field throws instead of returning an end
// mark. Fields left over in `text` go unnoticed.
std::vector<std::string> Fields(const std::string& text, std::size_t count) {
    TextInput input(text);
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < count; ++i) fields.push_back(ReadDataField(input));
    return fields;
}

TEST(DataFields, FollowTheFieldSyntax) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        // A std::string and not a char pointer, since the text of one case holds NUL bytes, at
        // which a C string would end.
        std::string text;
        std::vector<std::string> fields;
    };
    // A comma, a CR LF or the end of the file ends an unquoted field. A lone line feed is dropped,
    // so in `A,B\nC,D\n` nothing parts B from C and they come out as the one field BC.
    const Case cases[] = {
        {"a pair on a line", "STARTAN1,STARTAN3\r\nA,B\r\n", {"STARTAN1", "STARTAN3", "A", "B"}},
        {"a line end in place of the comma", "OLD\r\nNEW\r\n", {"OLD", "NEW"}},
        {"blanks around unquoted fields", "  OLD  ,   NEW \r\n", {"OLD", "NEW"}},
        {"a comma at the end of the line: empty newName", "OLD,\r\nNEXT,X", {"OLD", "", "NEXT", "X"}},
        {"an empty line is an empty field", "A,B\r\n\r\nC,D", {"A", "B", "", "C"}},
        {"line feeds outside a CR LF are ignored", "A,B\nC,D\n", {"A", "BC", "D"}},
        {"quotes keep blanks, commas and line ends", "\" A,B \"  ,\"X\r\nY\"\r\nZ", {" A,B ", "X\r\nY", "Z"}},
        {"an empty quoted field", "\"\",NEW", {"", "NEW"}},
        {"NUL bytes are dropped everywhere", "\0OL\0D\0,\"N\0EW\"\r\n"s, {"OLD", "NEW"}},
        {"the last field ends at the end of the file", "OLD,NEW", {"OLD", "NEW"}},
        {"an unclosed quote runs to the end", "\"OLD,NEW", {"OLD,NEW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fields(c.text, c.fields.size()), c.fields);
    }
}

TEST(DataFields, ReadingPastTheLastFieldIsInputPastEndOfFile) {
    // The number is how many fields can be read before the throw. `A,` has just one: a comma at
    // the very end of the file opens no empty field, while a comma before a CR LF does.
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0}, {"A,B", 2}, {"A,B\r\n", 2}, {"A,B\r\n   ", 2}, {"A,", 1},
    };
    for (const auto& [text, fields] : cases) {
        SCOPED_TRACE(text);
        TextInput input(text);
        // These reads stand outside the try, so an error that comes too early fails the test
        // instead of passing for the expected one.
        for (std::size_t i = 0; i < fields; ++i) ReadDataField(input);
        try {
            ReadDataField(input);
            ADD_FAILURE() << "read a field past the end";
        } catch (const DosError& error) {
            EXPECT_EQ(error.Code(), DosErrorCode::InputPastEndOfFile);
        }
    }
}

TEST(SupportedTextureList, Holds233NamesOf229AsListed) {
    EXPECT_EQ(SupportedTextureList.size(), 233u);
    // Four of the 233 places repeat a name, and they stay in the list, so its positions are not
    // those of a list without duplicates.
    EXPECT_EQ(std::set<std::string_view>(SupportedTextureList.begin(), SupportedTextureList.end()).size(), 229u);
    EXPECT_EQ(SupportedTextureList[0], "BIGDOOR1");
    EXPECT_EQ(SupportedTextureList[112], "REDWALL");
    EXPECT_EQ(SupportedTextureList[113], "RoDWALL1");
    EXPECT_EQ(SupportedTextureList[232], "MIDGRATE");
    EXPECT_TRUE(IsSupportedTexture("STARTAN3"));
    EXPECT_TRUE(IsSupportedTexture("RoDWALL1"));
    EXPECT_FALSE(IsSupportedTexture("RODWALL1")) << "letter case counts";
    // The list is asked for the whole name: the beginning of STARTAN3 is not enough, whereas an
    // entry of the substitution table matches every name that starts with its old name.
    EXPECT_FALSE(IsSupportedTexture("STARTAN"));
    EXPECT_FALSE(IsSupportedTexture("STARTAN1"));
}

// The table's lookups by first byte lead a name through every entry that
// can meet it, also when a replacement gives it another first letter.
TEST(SubstitutionChains, EachEntryMeetsTheNameAsTheEntriesBeforeItLeftIt) {
    const struct {
        const char* what;
        vorn::testing::Pairs pairs;
        std::string name;
        // Counted from 1 in the order of the file, as in the error reports.
        std::vector<std::size_t> entriesMet;
        std::string result;
    } cases[] = {
        {"a new first letter, met by a later entry of that letter",
         {{"COMPUTE", "SILVER1"}, {"SILVER", "STEP2"}},
         "COMPUTE2",
         {1, 2},
         "STEP2"},
        {"on through a third letter, past an entry that comes too early",
         {{"A", "BX"}, {"CX", "WRONG"}, {"B", "CX"}, {"CX", "DONE"}},
         "AZ",
         {1, 3, 4},
         "DONE"},
        {"an earlier entry of the new letter never sees it",
         {{"SILVER", "WRONG"}, {"COMPUTE", "SILVER1"}},
         "COMPUTE2",
         {2},
         "SILVER1"},
    };
    // The second case step by step: AZ meets entry 1 and becomes BX, entry 2 wants CX and is
    // passed, entry 3 makes CX of BX, and entry 4 makes DONE of that. Entry 2 is not tried again,
    // though the name would now fit it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextInput input(SubstitutionFile(c.pairs));
        SubstitutionTable table;
        FillSubstitutionTable(input, table);
        std::string slot = c.name;
        // A name slot is eight bytes wide, with NULs after a shorter name.
        slot.resize(8, '\0');
        // With `false` supported textures are not protected, so the entries alone decide the
        // result.
        const SubstitutionRun run = ApplySubstitutions(table, false, slot);
        std::vector<std::size_t> met;
        for (const SubstitutionMatch& match : run.matches) met.push_back(match.entryNumber);
        EXPECT_EQ(met, c.entriesMet);
        // A name of the full eight letters has no NUL; find then gives npos and substr keeps the
        // whole slot.
        EXPECT_EQ(run.slotName.substr(0, run.slotName.find('\0')), c.result);
    }
}

class LoadingTable : public ::testing::Test {
protected:
    ScratchDirectory directory;
    ToolRun run;
};

TEST_F(LoadingTable, TakesTheFirst286EntriesAndNoMore) {
    std::string text = SubstitutionFile({{"FIRST", "ONE"}});
    // The unused entries of the file read NEVERSEEN,X, which is 11 characters long; the last of
    // them is entry 286.
    text.replace(text.rfind("NEVERSEEN,X"), 11, "LAST,TWO");
    text += "EXTRA,THREE\r\n";  // entry 287
    TextInput input(text);
    SubstitutionTable table;
    FillSubstitutionTable(input, table);
    EXPECT_EQ(table.entries[0].oldName, "FIRST");
    EXPECT_EQ(table.entries[0].newName, "ONE");
    EXPECT_EQ(table.entries[285].oldName, "LAST");
    EXPECT_EQ(table.entries[285].newName, "TWO");
    EXPECT_FALSE(input.AtEnd()) << "what follows entry 286 is not read";
}

// A missing, short or faulty vornpwi.dat ends the run before the first window
// with the fatal report, and leaves no log and no work copy.
TEST_F(LoadingTable, AFaultyFileEndsTheRunWithTheFatalReport) {
    struct Case {
        const char* what;
        std::string file;  // empty: no vornpwi.dat at all
        std::string report;
    };
    std::string longName = SubstitutionFile({{"A", "B"}, {"C", "D"}, {"STARTAN1", "TOOLONGXY"}});
    std::string shortFile = SubstitutionFile({});
    // The comma after the last old name stays. As no field follows a comma at the end of the file,
    // the read of the newName fails instead of giving an empty one.
    shortFile.resize(shortFile.size() - std::string("X\r\n").size());  // entry 286 lacks its newName
    const Case cases[] = {
        {"missing", "", "File not found"},
        {"short", shortFile, "Input past end of file"},
        {"a newName longer than 8", longName, "vornpwi.dat entry 3: new name longer than 8 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so the data file of the case before has to go. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(directory.Path() / "vornpwi.dat");
        if (!c.file.empty()) directory.WriteFile("vornpwi.dat", c.file);
        directory.WriteFile("e1.wad", "PWAD");
        ToolRun attempt("e1.wad<Enter>");
        auto result = vorn::testing::RunImporter(attempt);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(RowText(attempt.Screen(), 1), "VORNHALDER DOOM to DOOM II PWAD Importer v1.1");
        EXPECT_EQ(RowText(attempt.Screen(), 5), "") << "no window was drawn";
        EXPECT_EQ(RowText(attempt.Screen(), 6), c.report);
        EXPECT_EQ(RowText(attempt.Screen(), 7), "Hit any key to return to system");
        EXPECT_FALSE(directory.Exists("vornimpt.log"));
        EXPECT_FALSE(directory.Exists("vornwork.wad"));
    }
}

}  // namespace
