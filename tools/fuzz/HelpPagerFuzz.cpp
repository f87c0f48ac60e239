// Fuzz target: the help viewer on any help file, any line number and any
// keys; it must end at Esc with the screen cleared, never crash or hang.
#include "helpview/HelpPager.h"
#include "platform/ProgramEnd.h"
#include "platform/scripted/ScriptedMachine.h"

#include "FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vorn::fuzz::EnterScratchDirectory("help");
    return 0;
}

// Input: one byte of key count k, k key bytes, a command-line text up to the
// first newline, then the help file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    if (size == 0) return 0;
    std::size_t keys = std::min<std::size_t>(data[0], size - 1);
    static const char* const KeyNames[] = {"<Up>", "<Down>", "<PgUp>", "<PgDn>", "<Home>", "x", "<Enter>", "<F1>"};
    std::string script;
    for (std::size_t i = 1; i <= keys; ++i) script += KeyNames[data[i] % 8];
    script += "<Esc>";
    std::string rest(reinterpret_cast<const char*>(data) + 1 + keys, size - 1 - keys);
    auto newline = rest.find('\n');
    std::string commandLine = rest.substr(0, std::min(newline, rest.size()));
    std::string helpFile = newline == std::string::npos ? "" : rest.substr(newline + 1);
    {
        std::ofstream out("vornhald.hlp", std::ios::binary | std::ios::trunc);
        out << helpFile;
    }
    platform::ScriptedMachine machine(script);
    platform::FileSystem files;
    platform::Settings settings;
    platform::Pc pc = machine.MakePc({commandLine}, files, settings);
    int code = platform::RunTool(pc, helpview::RunHelpViewer);
    if (code != 0) __builtin_trap();
    if (!machine.ScriptFinished()) __builtin_trap();
    for (int row = 1; row <= platform::ScreenRows; ++row) {
        for (int column = 1; column <= platform::ScreenColumns; ++column) {
            const auto& cell = machine.screen.CellAt(row, column);
            if (cell.character != ' ' || cell.background != 0) __builtin_trap();
        }
    }
    return 0;
}
