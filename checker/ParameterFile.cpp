#include "checker/ParameterFile.h"

#include "checker/NumberText.h"
#include "platform/DosError.h"

namespace vorn::checker {

namespace {

// Visits the 72 fields in file order; the one place that order is written down.
template <typename Record, typename NumberField, typename TextField>
void ForEachParameterField(Record& record, NumberField number, TextField text) {
    number(record.number1);
    number(record.number2);
    for (auto& entry : record.table1) number(entry);
    number(record.number3);
    text(record.text1);
    text(record.text2);
    number(record.number4);
    number(record.number5);
    for (auto& entry : record.table2) number(entry);
    for (auto& entry : record.table3) number(entry);
    number(record.number6);
    number(record.number7);
}

void SkipBlanks(platform::TextInput& input) {
    while (input.PeekByte() == ' ') input.ReadByte();
}

}  // namespace

float ReadNumberField(platform::TextInput& input) {
    SkipBlanks(input);
    if (input.AtEnd()) throw platform::DosError(platform::DosErrorCode::InputPastEndOfFile);
    std::string text;
    // As long as a line at most: an endless run of digits (or of anything) ends
    // the field there, and the rest is read as the next one.
    for (int c = input.PeekByte(); c != -1 && c != ' ' && c != ',' && c != '\r' && c != '\n'; c = input.PeekByte()) {
        if (text.size() == platform::TextLineLimit) break;
        text += static_cast<char>(input.ReadByte());
    }
    SkipBlanks(input);
    if (input.PeekByte() == ',') {
        input.ReadByte();
    } else if (input.PeekByte() == '\r') {
        input.ReadByte();
        if (input.PeekByte() == '\n') input.ReadByte();
    } else if (input.PeekByte() == '\n') {
        // A line end written on Linux, without its CR.
        input.ReadByte();
    }
    return NumberFromText(text);
}

std::string ReadTextField(platform::TextInput& input) { return input.ReadLine(); }

ParameterRecord ReadParameterFile(platform::FileSystem& files) {
    platform::TextInput input = files.ReadTextFile(files.SuiteName(ParameterFileName));
    return ReadParameterRecord(input);
}

ParameterRecord ReadParameterRecord(platform::TextInput& input) {
    ParameterRecord record;
    ForEachParameterField(
        record, [&](float& field) { field = ReadNumberField(input); },
        [&](std::string& field) { field = ReadTextField(input); });
    return record;
}

std::string ParameterFileText(const ParameterRecord& record) {
    std::string content;
    ForEachParameterField(
        record, [&](float field) { content += CanonicalNumberText(field) + "\r\n"; },
        [&](const std::string& field) { content += field + "\r\n"; });
    return content;
}

void WriteParameterFile(platform::FileSystem& files, const ParameterRecord& record) {
    // Written whole beside the old file and renamed over it: a full disk or a
    // write-protected one leaves the old file as it was, never empty or cut
    // short.
    files.ReplaceFileSafely(files.SuiteName(ParameterFileName), ParameterFileText(record));
}

}  // namespace vorn::checker
