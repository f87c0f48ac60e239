// Code page 437 shown as Unicode: used only where the screen leaves the model
// (the terminal presenter and the snapshot writer).
#pragma once

#include <cstdint>
#include <string>

namespace vorn::platform {

// The Unicode character that code page 437 shows for a byte. Bytes 0-31 and
// 127 are the PC's glyphs (smileys, arrows, the house), not control codes.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte whose glyph is the given character, or -1 when there is none.
int UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);

}  // namespace vorn::platform
