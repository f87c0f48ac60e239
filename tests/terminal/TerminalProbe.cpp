// A small tool for the terminal tests: a framed window, then the code of every
// key on screen and in the log file named by its first argument. q ends, b
// rewrites the whole screen thousands of times, f fails with a file error, m
// logs the mouse driver's state, g beeps, w works for ever without a wait, n
// writes short messages for ever, as a long import does, r writes on row 25
// and leaves the cursor there, as the help viewer's key bar does. With a second
// argument "poll" it waits for keys in a polling loop, as the tools' choice
// loops do, instead of WaitKey.
#include "frame/FramedWindow.h"
#include "platform/DosError.h"
#include "platform/terminal/ProgramMain.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace vorn::platform;

void DrawProbeWindow(Pc& pc) {
    pc.screen.SetColour(PcColour::LightGrey, PcColour::Black);
    pc.screen.Clear();
    vorn::frame::DrawFramedWindow(pc.screen, 5, 10, 10, 70, "Keys", PcColour::White, PcColour::Blue);
    pc.screen.MoveCursor(7, 12);
    pc.screen.WriteText("q ends, b bursts, f fails, m logs the mouse");
}

// Every cell of rows 1-23 changes on every write, so that showing each write
// would cost the terminal a whole screen.
void Burst(Pc& pc) {
    constexpr int Writes = 5000;
    std::string rows(23 * ScreenColumns, ' ');
    for (int i = 0; i < Writes; ++i) {
        for (std::size_t cell = 0; cell < rows.size(); ++cell) rows[cell] = static_cast<char>('A' + (i + cell) % 26);
        pc.screen.MoveCursor(1, 1);
        pc.screen.WriteText(rows);
    }
    DrawProbeWindow(pc);
    pc.screen.MoveCursor(9, 12);
    pc.screen.WriteText("burst of " + std::to_string(Writes) + " screens done");
}

void Probe(Pc& pc) {
    std::ofstream log(pc.arguments.at(0), std::ios::app);
    pc.screen.SetPaletteRegister(1, 16);
    DrawProbeWindow(pc);
    pc.mouse.ShowPointer();
    const bool polling = pc.arguments.size() > 1 && pc.arguments[1] == "poll";
    for (;;) {
        std::optional<Key> next;
        while (!next) next = polling ? pc.keyboard.PollKey() : pc.keyboard.WaitKey();
        const Key key = *next;
        const std::string text = (key.extended ? "extended " : "ordinary ") + std::to_string(key.code);
        log << text << std::endl;
        pc.screen.SetColour(PcColour::Yellow, PcColour::Blue);
        pc.screen.MoveCursor(8, 12);
        pc.screen.WriteText("Last key: " + text + "    ");
        if (key.extended) continue;
        if (key.code == 'q') return;
        if (key.code == 'b') {
            Burst(pc);
            log << "burst done" << std::endl;
        } else if (key.code == 'f') {
            throw DosError(DosErrorCode::DiskFull);
        } else if (key.code == 'g') {
            pc.beeper.Beep();
        } else if (key.code == 'n') {
            // Millions of small changes and no wait: only the changes can notice a signal.
            for (std::uint64_t i = 0;; ++i) {
                pc.screen.MoveCursor(10 + static_cast<int>(i % 8), 12);
                pc.screen.WriteText(i % 2 ? "message" : "MESSAGE");
            }
        } else if (key.code == 'w') {
            // Busy as a stuck tool: no wait and no screen write to notice a signal at.
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        } else if (key.code == 'r') {
            pc.screen.MoveCursor(ScreenRows, 1);
            pc.screen.WriteText("the key bar on row 25");
        } else if (key.code == 'm') {
            const MouseState state = pc.mouse.GetState();
            log << "mouse " << state.buttons << " " << state.x << " " << state.y << std::endl;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, {"vorn_terminal_probe", "The terminal tests' probe.\n"}, Probe);
}
