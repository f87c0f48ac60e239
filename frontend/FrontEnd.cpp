#include "frontend/FrontEnd.h"

#include "frame/UpperCase.h"
#include "frontend/DataSeeding.h"
#include "frontend/HelpSections.h"
#include "frontend/ImportReport.h"
#include "frontend/Menu.h"
#include "frontend/Parameters.h"
#include "frontend/ToolCommands.h"
#include "platform/ProgramEnd.h"

namespace vorn::frontend {

namespace {

int HelpLineFor(MenuEntry entry) {
    switch (entry) {
        case MenuEntry::Import: return HelpSectionLine(HelpSection::Importer);
        case MenuEntry::Generate:
        case MenuEntry::Port:
        case MenuEntry::Rate: return HelpSectionLine(HelpSection::Generator);
        case MenuEntry::Check: return HelpSectionLine(HelpSection::Checker);
        case MenuEntry::Help: return HelpSectionLine(HelpSection::HelpViewer);
        case MenuEntry::Quit: return HelpSectionLine(HelpSection::Suite);
    }
    return 1;
}

// Seeds what the tool opens by bare name, runs it, and says how it ended.
std::string StartTool(platform::Pc& pc, const FrontEndPaths& paths, const ToolCommand& command) {
    SeedDataFile(pc.files, paths.dataDirectory, "vornpwi.dat");
    SeedDataFile(pc.files, paths.dataDirectory, "vornhald.hlp");
    EnsureParameterFile(pc.files);
    int code = pc.children->Run(paths.programDirectory + "/" + command.program, command.arguments);
    if (code == 0) return frame::UpperCaseLetters(command.program) + " ended.";
    if (code < 0) return frame::UpperCaseLetters(command.program) + " could not be started.";
    return frame::UpperCaseLetters(command.program) + " ended with code " + std::to_string(code) + ".";
}

MenuEntry Step(MenuEntry entry, int by) {
    int index = static_cast<int>(entry) + by;
    if (index < 0) index = 0;
    if (index >= MenuEntryCount) index = MenuEntryCount - 1;
    return static_cast<MenuEntry>(index);
}

int Cycle(int value, int by) { return (value - 1 + by + PortCount) % PortCount + 1; }

}  // namespace

void RunFrontEnd(platform::Pc& pc, const FrontEndPaths& paths) {
    EnsureParameterFile(pc.files);
    const FrontEndChoices choices = ReadChoices(pc.files);
    MenuState state;
    state.port = choices.port;
    state.rate = choices.rate;
    // Every step of a choice changes it, so each is kept at once.
    auto remember = [&] { SaveChoices(pc.files, {state.port, state.rate}); };
    bool running = true;
    while (running) {
        DrawMenu(pc.screen, state);
        platform::Key key = pc.keyboard.WaitKey();
        if (key == platform::OrdinaryKey(platform::KeyCode::Escape)) break;
        if (key == platform::ExtendedKey(platform::ScanCode::Up)) {
            state.highlighted = Step(state.highlighted, -1);
        } else if (key == platform::ExtendedKey(platform::ScanCode::Down)) {
            state.highlighted = Step(state.highlighted, 1);
        } else if (key == platform::ExtendedKey(platform::ScanCode::Left) ||
                   key == platform::ExtendedKey(platform::ScanCode::Right) ||
                   key == platform::OrdinaryKey(platform::KeyCode::Enter)) {
            int by = key == platform::ExtendedKey(platform::ScanCode::Left) ? -1 : 1;
            bool enter = key.code == platform::KeyCode::Enter && !key.extended;
            switch (state.highlighted) {
                case MenuEntry::Port: state.port = Cycle(state.port, by); remember(); break;
                case MenuEntry::Rate: state.rate = Cycle(state.rate, by); remember(); break;
                case MenuEntry::Import:
                    if (enter) {
                        state.status = ImportWithReport(pc, paths.dataDirectory,
                                                        [&] { return StartTool(pc, paths, ImportCommand()); });
                    }
                    break;
                case MenuEntry::Generate:
                    if (enter) state.status = StartTool(pc, paths, GenerateCommand(state.port, state.rate));
                    break;
                case MenuEntry::Check:
                    if (enter) state.status = StartTool(pc, paths, CheckCommand());
                    break;
                case MenuEntry::Help:
                    if (enter) state.status = StartTool(pc, paths, HelpCommand(HelpSectionLine(HelpSection::Suite)));
                    break;
                case MenuEntry::Quit:
                    running = !enter;
                    break;
            }
        } else if (key == platform::ExtendedKey(platform::ScanCode::F1)) {
            state.status = StartTool(pc, paths, HelpCommand(HelpLineFor(state.highlighted)));
        }
    }
    pc.screen.SetColour(7, 0);
    pc.screen.Clear();
}

void RunFrontEndProgram(platform::Pc& pc) {
    FrontEndPaths paths;
    paths.programDirectory = platform::OwnProgramDirectory();
    paths.dataDirectory = FindDataDirectory(paths.programDirectory, pc.settings.Get("VORN_DATA_DIR").value_or(""));
    RunFrontEnd(pc, paths);
}

}  // namespace vorn::frontend
