// The generator's driver: one straight run through its four screens, with the
// two choice loops that keyboard and mouse share.
#include "modemgen/Generator.h"

#include "frame/CommandLine.h"
#include "frame/FramedWindow.h"
#include "frame/PositionedText.h"
#include "frame/Prompts.h"
#include "modemgen/Colours.h"
#include "modemgen/ModemCfg.h"
#include "modemgen/ModemProbe.h"
#include "modemgen/serial/ComPort.h"
#include "platform/DosError.h"
#include "platform/ProgramEnd.h"

#include <string>

namespace vorn::modemgen {

namespace {

struct GeneratorState {
    int portChoice = 0;
    int baudChoice = 0;
    std::string newString;
    std::string currentString;
};

enum class Choice { First, Abort };

// A click counts with the left button alone down, on the button row exactly,
// strictly between the column bounds.
struct ButtonRow {
    int row;
    double firstAbove, firstBelow;
    double abortAbove, abortBelow;
    bool showPointerEveryPass;
};

// The longest sleep of a choice loop that sees nothing: about half a second.
constexpr std::uint64_t IdleTicks = 9;

constexpr ButtonRow ModemCheckButtons{14, 41, 52, 52, 60, true};
constexpr ButtonRow GenerateInitButtons{16, 57, 65, 65, 73, false};

// Polls until a key or a click chooses, sleeping between passes until input
// comes in (or half a second passes) when a pass saw nothing new. Without a
// mouse the state never shows a button, so Enter and Esc alone drive the screen.
Choice RunChoiceLoop(platform::Pc& pc, const ButtonRow& buttons) {
    std::optional<platform::MouseState> lastMouse;
    for (;;) {
        std::optional<platform::Key> key = pc.keyboard.PollKey();
        platform::MouseState mouse = pc.mouse.GetState();
        // The driver's coordinates as real numbers, so that the button bounds
        // compare where in a cell the pointer is, not only which cell.
        const double column = mouse.x / static_cast<double>(platform::MouseUnitsPerCell) + 1;
        const double row = mouse.y / static_cast<double>(platform::MouseUnitsPerCell) + 1;
        if (buttons.showPointerEveryPass) pc.mouse.ShowPointer();

        if (key && !key->extended && key->code == platform::KeyCode::Enter) return Choice::First;
        if (key && !key->extended && key->code == platform::KeyCode::Escape) return Choice::Abort;
        const bool leftAlone = mouse.buttons == 1 && row == buttons.row;
        if (leftAlone && column > buttons.firstAbove && column < buttons.firstBelow) return Choice::First;
        if (leftAlone && column > buttons.abortAbove && column < buttons.abortBelow) return Choice::Abort;
        // A pass that changed nothing waits in the kernel for the next input.
        const bool news = key.has_value() || !lastMouse || !(mouse == *lastMouse);
        lastMouse = mouse;
        if (!news) pc.timer.Idle(pc.timer.Ticks() + IdleTicks);
    }
}

[[noreturn]] void Leave(platform::Pc& pc) {
    pc.mouse.HidePointer();
    pc.screen.SetColour(ScreenColour, ScreenBackground);
    pc.screen.Clear();
    platform::EndProgram(0);
}

void StartGenerator(platform::Pc& pc, GeneratorState& state) {
    // The windows' background shows as dark red for the rest of the run.
    pc.screen.SetPaletteRegister(platform::ColourNumber(WindowColour), WindowPaletteValue);
    pc.screen.SetColour(ScreenColour, ScreenBackground);
    pc.screen.Clear();
    pc.screen.WriteLine(BannerTitle);
    pc.screen.WriteLine(BannerEngines);
    pc.screen.WriteLine(BannerRights);

    const std::string commandLine = frame::GetCommandLine(pc);
    frame::CheckLaunchKeyword(pc, commandLine, {});
    state.portChoice = frame::CommandLineDigit(commandLine, 1);
    // Position 3 names an interrupt line, which is not used: each port has its standard one.
    state.baudChoice = frame::CommandLineDigit(commandLine, 5);

    pc.mouse.SetHorizontalRange(4, 630);
    pc.mouse.SetVerticalRange(4, 184);
}

void ShowModemCheckScreen(platform::Pc& pc) {
    auto& screen = pc.screen;
    frame::DrawFramedWindow(screen, 8, 19, 15, 64, "External Modem Check", FrameColour, WindowColour);
    screen.SetForeground(TextColour);
    frame::WriteAt(screen, 9, 21, "If you own an external modem,  be sure it");
    frame::WriteAt(screen, 10, 20, "is  turned ON so VORNHALDER can effectively");
    frame::WriteAt(screen, 11, 21, " determine the best string to use.  Also");
    frame::WriteAt(screen, 12, 21, " make sure you have the correct COM port,");
    frame::WriteAt(screen, 13, 21, "  IRQ and BAUD selected for your system.");
    screen.SetColour(ButtonColour, ButtonBackground);
    frame::WriteAt(screen, 14, 42, " CONTINUE ");
    frame::WriteAt(screen, 14, 53, " ABORT ");
}

void ShowGeneratingScreen(platform::Pc& pc) {
    auto& screen = pc.screen;
    pc.mouse.HidePointer();
    frame::DrawFramedWindow(screen, 8, 19, 15, 64, "Generating...", FrameColour, WindowColour);
    frame::WriteAt(screen, 10, 23, "0%" + std::string(32, ' ') + "100%");
    screen.SetColour(TextColour, BarBackground);
    frame::WriteAt(screen, 10, 25, std::string(32, ' '));
    screen.SetColour(TextColour, WindowColour);
    frame::WriteAt(screen, 12, 21, " * WARNING * These strings produced for");
    frame::WriteAt(screen, 13, 21, " >YOUR< modem are determined by logical");
    frame::WriteAt(screen, 14, 21, "    deduction and are not guaranteed.");
}

[[noreturn]] void ShowErrorScreen(platform::Pc& pc, serial::SerialPort& port) {
    auto& screen = pc.screen;
    pc.beeper.Beep();
    port.ClosePort();
    frame::DrawFramedWindow(screen, 9, 17, 15, 66, "SEVER ERROR!!!", FrameColour, ErrorBackground);
    screen.SetColour(TextColour, ErrorBackground);
    frame::WriteAt(screen, 10, 20, "Your modem is not responding! You have most");
    frame::WriteAt(screen, 11, 20, " likely not chosen the correct COM port or");
    frame::WriteAt(screen, 12, 20, "  IRQ setting for your system!  Try again.");
    frame::ShowConfirmationPrompt(pc, 14, 20);
    // The screen stays as it is: not cleared, colours kept, pointer hidden.
    platform::EndProgram(0);
}

void ShowStringDisplay(platform::Pc& pc, const GeneratorState& state) {
    auto& screen = pc.screen;
    // Long strings are not cut: they run on into the next row.
    screen.SetColour(LabelColour, WindowColour);
    frame::WriteAt(screen, 11, 8, "Current String:");
    screen.SetForeground(StringColour);
    frame::WriteAt(screen, 12, 8, state.currentString);
    screen.SetForeground(LabelColour);
    frame::WriteAt(screen, 13, 8, "New String:");
    screen.SetForeground(StringColour);
    frame::WriteAt(screen, 14, 8, state.newString);
}

[[noreturn]] void ShowGenerateInitScreen(platform::Pc& pc, GeneratorState& state) {
    auto& screen = pc.screen;
    frame::DrawFramedWindow(screen, 7, 6, 17, 75, "Generate INIT", FrameColour, WindowColour);
    screen.SetColour(ButtonColour, ButtonBackground);
    frame::WriteAt(screen, 16, 58, " APPLY ");
    frame::WriteAt(screen, 16, 66, " ABORT ");
    screen.SetColour(TextColour, WindowColour);
    frame::WriteAt(screen, 8, 8, "VORNHALDER has determined that this NEW STRING might work better");
    frame::WriteAt(screen, 9, 8, "with your modem if the CURRENT STRING gives choppy effects.");
    state.currentString = ReadModemCfg(pc);
    for (;;) {
        ShowStringDisplay(pc, state);
        pc.mouse.ShowPointer();
        if (RunChoiceLoop(pc, GenerateInitButtons) == Choice::Abort) Leave(pc);
        try {
            WriteModemCfg(pc, state.newString, state.baudChoice);
        } catch (const platform::DosError&) {
            // The old file is still whole; the user may try again or leave.
            state.currentString = std::string(NoModemCfgText);
            continue;
        }
        Leave(pc);
    }
}

}  // namespace

void RunGenerator(platform::Pc& pc) {
    RunGeneratorWith(pc, [&pc](const platform::Settings& settings) -> std::unique_ptr<serial::SerialPort> {
        return serial::MakeComPort(settings, &pc.timer);
    });
}

void RunGeneratorWith(platform::Pc& pc, const SerialPortFactory& makePort) {
    GeneratorState state;
    StartGenerator(pc, state);
    std::unique_ptr<serial::SerialPort> port = makePort(pc.settings);

    ShowModemCheckScreen(pc);
    pc.mouse.ShowPointer();
    if (RunChoiceLoop(pc, ModemCheckButtons) == Choice::Abort) Leave(pc);

    ShowGeneratingScreen(pc);
    std::optional<std::string> probed = ProbeModem(pc, *port, state.portChoice);
    if (!probed) ShowErrorScreen(pc, *port);
    state.newString = std::move(*probed);
    ShowGenerateInitScreen(pc, state);
}

}  // namespace vorn::modemgen
