// The final screen printed after the terminal has left full-screen mode.
#include "platform/terminal/FinalScreen.h"

#include "platform/Cp437.h"
#include "platform/terminal/EgaColours.h"

namespace vorn::platform {

namespace {

bool ShowsSomething(const TextScreen& screen, int row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
        const Cell& cell = screen.CellAt(row, column);
        const bool blankGlyph = cell.character == ' ' || cell.character == 0 || cell.character == 255;
        if (!blankGlyph || screen.PaletteRegister(cell.background) != 0) return true;
    }
    return false;
}

std::string ColourSequence(const TextScreen& screen, const Cell& cell, int colours) {
    // Bright foregrounds exist on every colour terminal, as bold where only eight colours are.
    const int foreground = TerminalColourNumber(NearestStandardColour(screen.PaletteRegister(cell.foreground), 16));
    const int background =
        TerminalColourNumber(NearestStandardColour(screen.PaletteRegister(cell.background), colours < 16 ? 8 : 16));
    std::string sequence = "\x1B[0;";
    if (foreground >= 8 && colours < 16) {
        sequence += "1;" + std::to_string(30 + foreground - 8);
    } else {
        sequence += std::to_string(foreground >= 8 ? 90 + foreground - 8 : 30 + foreground);
    }
    sequence += ";" + std::to_string(background >= 8 ? 100 + background - 8 : 40 + background) + "m";
    return sequence;
}

}  // namespace

std::string FinalScreenText(const TextScreen& screen, int colours) {
    int lastRow = screen.CursorRow();
    for (int row = ScreenRows; row > lastRow; --row) {
        if (ShowsSomething(screen, row)) {
            lastRow = row;
            break;
        }
    }
    std::string out;
    for (int row = 1; row <= lastRow; ++row) {
        // The erase comes first: behind column 80 it would take the last character with it.
        out += colours > 0 ? "\x1B[0m\x1B[K" : "\x1B[K";
        std::string current;
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell& cell = screen.CellAt(row, column);
            if (colours > 0) {
                std::string sequence = ColourSequence(screen, cell, colours);
                if (sequence != current) {
                    out += sequence;
                    current = sequence;
                }
            }
            AppendUtf8(out, Cp437ToUnicode(cell.character));
        }
        if (colours > 0) out += "\x1B[0m";
        out += '\n';
    }
    return out;
}

}  // namespace vorn::platform
