// vornparm.dat: the field reader, the whole file, the rewrite and its safety.
#include "checker/ParameterFile.h"

#include "CheckerFixtures.h"
#include "platform/DosError.h"
#include "support/ToolHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using namespace vorn::checker;
using vorn::checker::testing::DosLines;
using vorn::checker::testing::SampleCanonicalLines;
using vorn::checker::testing::SampleParameterLines;
using vorn::platform::DosError;
using vorn::platform::DosErrorCode;
using vorn::platform::FileOperation;
using vorn::platform::FileSystem;
using vorn::platform::TextInput;
using vorn::testing::ScratchDirectory;

std::string Rest(TextInput& input) {
    std::string rest;
    while (!input.AtEnd()) rest += static_cast<char>(input.ReadByte());
    return rest;
}

struct FieldCase {
    const char* name;
    std::string input;
    std::vector<float> numbers;  // read one after the other
    std::string rest;            // what is left for the next field
};

TEST(ReadNumberField, FollowsTheFieldRules) {
    const FieldCase cases[] = {
        {"blanks around the number", " 12 \r\nX", {12}, "X"},
        {"comma ends a field", "3,4\r\nX", {3, 4}, "X"},
        {"blank between two numbers", "3 4\r\nX", {3, 4}, "X"},
        {"blanks before a comma", "3  , 4\r\nX", {3, 4}, "X"},
        {"empty line is 0", "\r\n7\r\n", {0, 7}, ""},
        {"blank line is 0", "   \r\nX", {0}, "X"},
        {"empty text before a comma", ",5\r\n", {0, 5}, ""},
        {"lone LF ends a line", "8\n9\nX", {8, 9}, "X"},
        {"lone CR ends a line", "1\r2\r\n", {1, 2}, ""},
        {"only one line end is taken", "6\r\n\r\nX", {6, 0}, "X"},
        {"last line without a line end", "42", {42}, ""},
        {"text that is no number", "C:\\DOOM2 \r\nX", {0}, "X"},
        {"a character other than comma or line end stays", "5 x\r\n", {5}, "x\r\n"},
        {"the text runs up to a blank, comma or line end", "5;6 7\r\n", {5, 7}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextInput input(c.input);
        for (float expected : c.numbers) EXPECT_EQ(ReadNumberField(input), expected);
        EXPECT_EQ(Rest(input), c.rest);
    }
}

TEST(ReadNumberField, AtTheEndIsInputPastEndOfFile) {
    for (const char* text : {"", "   "}) {
        TextInput input(text);
        try {
            ReadNumberField(input);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const DosError& error) {
            EXPECT_EQ(error.Code(), DosErrorCode::InputPastEndOfFile);
        }
    }
}

TEST(ReadTextField, KeepsTheWholeLineWithItsBlanks) {
    TextInput input("  Player, One  \r\n\r\nlast\nX");
    EXPECT_EQ(ReadTextField(input), "  Player, One  ");
    EXPECT_EQ(ReadTextField(input), "");
    EXPECT_EQ(ReadTextField(input), "last");
    EXPECT_EQ(Rest(input), "X");
    TextInput empty("");
    EXPECT_THROW(ReadTextField(empty), DosError);
}

TEST(ParameterFile, IsRewrittenCanonicallyAndLinesBehind72AreDropped) {
    ScratchDirectory scratch;
    auto lines = SampleParameterLines();
    lines.push_back("behind the last field");
    lines.push_back("99");
    scratch.WriteFile("vornparm.dat", DosLines(lines));
    FileSystem files;
    const ParameterRecord record = ReadParameterFile(files);
    EXPECT_EQ(record.text1, "  C:\\DOOM2  ");
    EXPECT_EQ(record.text2, "Player, One ");
    EXPECT_EQ(record.table1[3], 0.0f) << "line 6 was empty";
    WriteParameterFile(files, record);
    EXPECT_EQ(scratch.ReadFile("vornparm.dat"), DosLines(SampleCanonicalLines()));
}

TEST(ParameterFile, WrittenFileReadsBackToTheSameRecordAndTheSameBytes) {
    ScratchDirectory scratch;
    scratch.WriteFile("vornparm.dat", DosLines(SampleParameterLines()));
    FileSystem files;
    WriteParameterFile(files, ReadParameterFile(files));
    const std::string written = scratch.ReadFile("vornparm.dat");
    const ParameterRecord first = ReadParameterFile(files);
    WriteParameterFile(files, first);
    EXPECT_EQ(scratch.ReadFile("vornparm.dat"), written);
    EXPECT_EQ(ReadParameterFile(files), first);
}

TEST(ParameterFile, TwoNumbersOnALineMoveEveryLaterFieldUpByOne) {
    ScratchDirectory scratch;
    std::vector<std::string> lines;
    for (int line = 1; line <= 72; ++line) lines.push_back(std::to_string(line));
    lines[0] = "3,4";
    lines[28] = "first text";
    lines[29] = "second";
    scratch.WriteFile("vornparm.dat", DosLines(lines));
    FileSystem files;
    WriteParameterFile(files, ReadParameterFile(files));

    std::vector<std::string> expected = {"3", "4"};
    for (int line = 2; line <= 27; ++line) expected.push_back(std::to_string(line));
    expected.push_back("28");          // text 1 takes line 28 whole
    expected.push_back("first text");  // text 2
    expected.push_back("0");           // number 4 meets "second"
    for (int line = 31; line <= 71; ++line) expected.push_back(std::to_string(line));
    EXPECT_EQ(scratch.ReadFile("vornparm.dat"), DosLines(expected)) << "line 72 is never read";
}

TEST(ParameterFile, MissingOrShortFileIsADosError) {
    ScratchDirectory scratch;
    FileSystem files;
    try {
        ReadParameterFile(files);
        ADD_FAILURE() << "missing file read";
    } catch (const DosError& error) {
        EXPECT_EQ(error.Code(), DosErrorCode::FileNotFound);
    }
    auto lines = SampleParameterLines();
    lines.pop_back();
    scratch.WriteFile("vornparm.dat", DosLines(lines));
    try {
        ReadParameterFile(files);
        ADD_FAILURE() << "71 lines read";
    } catch (const DosError& error) {
        EXPECT_EQ(error.Code(), DosErrorCode::InputPastEndOfFile);
    }
}

TEST(ParameterFile, FileWrittenInCapitalsKeepsItsName) {
    ScratchDirectory scratch;
    scratch.WriteFile("VORNPARM.DAT", DosLines(SampleParameterLines()));
    FileSystem files;
    WriteParameterFile(files, ReadParameterFile(files));
    EXPECT_EQ(scratch.ReadFile("VORNPARM.DAT"), DosLines(SampleCanonicalLines()));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "vornparm.dat"));
}

TEST(ParameterFile, FailedRewriteLeavesTheOldFileWhole) {
    for (FileOperation failing :
         {FileOperation::Create, FileOperation::Write, FileOperation::Sync, FileOperation::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        ScratchDirectory scratch;
        const std::string old = DosLines(SampleParameterLines());
        scratch.WriteFile("vornparm.dat", old);
        FileSystem files;
        const ParameterRecord record = ReadParameterFile(files);
        files.SetFaultHook([&](FileOperation operation, const std::string&) {
            if (operation == failing) throw DosError(DosErrorCode::DiskFull);
        });
        EXPECT_THROW(WriteParameterFile(files, record), DosError);
        EXPECT_EQ(scratch.ReadFile("vornparm.dat"), old);
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path())) ++entries;
        EXPECT_EQ(entries, 1) << "no temporary file is left behind";
    }
}

}  // namespace
