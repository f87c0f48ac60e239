// vornparm.dat, the front-end's parameter file: 72 fields, one a line, read
// whole and written back in canonical form.
#pragma once

#include "platform/FileSystem.h"

#include <array>
#include <string>
#include <string_view>

namespace vorn::checker {

inline constexpr std::string_view ParameterFileName = "vornparm.dat";
inline constexpr int ParameterFieldCount = 72;

// The fields in file order; the front-end alone knows what they mean.
struct ParameterRecord {
    float number1 = 0;
    float number2 = 0;
    std::array<float, 25> table1{};
    float number3 = 0;
    std::string text1;
    std::string text2;
    float number4 = 0;
    float number5 = 0;
    std::array<float, 34> table2{};
    std::array<float, 4> table3{};
    float number6 = 0;
    float number7 = 0;
    bool operator==(const ParameterRecord&) const = default;
};

// One number field: blanks skipped, the text up to a blank, comma, CR or LF
// (empty gives 0), blanks skipped again, then one comma or one line end (CR,
// CR LF or LF) taken; any other character stays for the next field. At the end
// of the input: DosError "Input past end of file".
float ReadNumberField(platform::TextInput& input);

// One text field: the whole line, blanks kept, without its line end. At the
// end of the input: DosError "Input past end of file".
std::string ReadTextField(platform::TextInput& input);

// The 72 fields from a text in vornparm.dat's form. Ending before the 72nd
// field: DosError "Input past end of file".
ParameterRecord ReadParameterRecord(platform::TextInput& input);

// Reads vornparm.dat (found ignoring letter case) in the current directory.
// Missing, unreadable or ending before the 72nd field: DosError.
ParameterRecord ReadParameterFile(platform::FileSystem& files);

// The file's canonical content: every field on a line of its own, CR LF ended.
std::string ParameterFileText(const ParameterRecord& record);

// Replaces vornparm.dat as a whole with the canonical content, under the name
// it was found by. A failure raises DosError and leaves the old file whole.
void WriteParameterFile(platform::FileSystem& files, const ParameterRecord& record);

}  // namespace vorn::checker
