#include "platform/scripted/Snapshot.h"

#include "platform/Cp437.h"

namespace vorn::platform {

std::string ScreenSnapshot(const TextScreen& screen) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            AppendUtf8(out, Cp437ToUnicode(screen.CellAt(row, column).character));
        }
        out += '\n';
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) out += Hex[screen.CellAt(row, column).foreground & 15];
        out += '\n';
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) out += Hex[screen.CellAt(row, column).background & 7];
        out += '\n';
    }
    out += "cursor " + std::to_string(screen.CursorRow()) + " " + std::to_string(screen.CursorColumn()) + "\n";
    for (int colour = 0; colour < 16; ++colour) {
        if (screen.PaletteRegister(colour) != DefaultPalette[colour]) {
            out += "palette " + std::to_string(colour) + " " + std::to_string(screen.PaletteRegister(colour)) + "\n";
        }
    }
    return out;
}

}  // namespace vorn::platform
