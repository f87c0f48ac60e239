#include "frontend/FrontEnd.h"

#include "frontend/ArchiveOffer.h"
#include "frontend/Colours.h"
#include "frontend/DataSeeding.h"
#include "frontend/FrontEndSettings.h"
#include "frontend/HelpSections.h"
#include "frontend/ImportReport.h"
#include "frontend/IwadPrompt.h"
#include "frontend/Menu.h"
#include "frontend/Parameters.h"
#include "frontend/PlayOffer.h"
#include "frontend/StatusWindow.h"
#include "frontend/TextureMergeOffer.h"
#include "frontend/ToolCommands.h"
#include "frontend/ToolOutcome.h"
#include "frontend/play/PlayLine.h"
#include "helpview/HelpPager.h"
#include "importer/DirectoryWalk.h"
#include "importer/SubstitutionData.h"
#include "modemgen/ModemCfg.h"
#include "platform/DataFiles.h"
#include "platform/DosError.h"
#include "platform/DosNames.h"
#include "platform/KeptOriginal.h"
#include "platform/ProgramEnd.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>

namespace vorn::frontend {

namespace {

// Between looks at the mouse the menu rests this long, or until input comes.
constexpr std::uint64_t RestTicks = 9;

// A key, or a press of the left button on a text cell.
struct MenuInput {
    std::optional<platform::Key> key;
    int row = 0, column = 0;  // of a click; 0 when the input is a key
};

// Keys and clicks for the menu. A click is the left button going down, so a
// button held across a tool's run or a window clicks nothing more.
class MenuInputs {
public:
    explicit MenuInputs(platform::Pc& pc) : pc(pc) { leftWasDown = LeftDown(pc.mouse.GetState()); }

    MenuInput Wait() {
        for (;;) {
            if (auto key = pc.keyboard.PollKey()) return {key};
            const platform::MouseState mouse = pc.mouse.GetState();
            const bool down = LeftDown(mouse);
            const bool pressed = down && !leftWasDown;
            leftWasDown = down;
            if (pressed) {
                return {std::nullopt, mouse.y / platform::MouseUnitsPerCell + 1,
                        mouse.x / platform::MouseUnitsPerCell + 1};
            }
            // A key or a mouse report ends the rest at once; polling alone would keep a core busy.
            pc.timer.Idle(pc.timer.Ticks() + RestTicks);
        }
    }

private:
    static bool LeftDown(const platform::MouseState& state) { return (state.buttons & 1) != 0; }

    platform::Pc& pc;
    bool leftWasDown = false;
};

constexpr std::string_view SettingsNotSaved = "Settings not saved: ";

// A settings file that cannot be written (a read-only folder, a full disk) is
// told under the menu's entries, and the menu goes on; true when written.
bool SettingsWritten(MenuState& state, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const platform::DosError& error) {
        state.status = std::string(SettingsNotSaved) + error.what();
        return false;
    }
}

using ChildSettings = std::map<std::string, std::optional<std::string>>;

// Seeds what the tool opens by bare name and runs it.
ToolOutcome StartTool(platform::Pc& pc, const FrontEndPaths& paths, const ToolCommand& command,
                      const ChildSettings& settings = {}) {
    SeedDataFile(pc.files, paths.dataDirectory, importer::SubstitutionFileName);
    SeedDataFile(pc.files, paths.dataDirectory, std::string(helpview::HelpFileName));
    try {
        EnsureParameterFile(pc.files);
    } catch (const platform::DosError&) {
        // A parameter file that cannot be made is the checker's to report.
    }
    pc.mouse.HidePointer();
    const platform::ChildEnd end =
        pc.children->Run(paths.programDirectory + "/" + command.program, command.arguments, settings);
    pc.mouse.ShowPointer();
    return DescribeToolEnd(command.program, end);
}

// A path in the current directory by its name alone, as the player typed it.
std::string ShownFromHere(const std::string& path) {
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string() + "/";
    if (!error && path.starts_with(here) && path.find('/', here.size()) == std::string::npos) {
        return path.substr(here.size());
    }
    return path;
}

std::string StatusLine(const ToolOutcome& outcome) {
    if (outcome.ending == ToolEnding::Refused) return outcome.toolName + " refused.";
    if (outcome.ending == ToolEnding::Aborted) return outcome.toolName + " was aborted.";
    if (outcome.exitCode == 0) return outcome.toolName + " ended.";
    if (outcome.exitCode < 0) return outcome.toolName + " could not be started.";
    return outcome.toolName + " ended with code " + std::to_string(outcome.exitCode) + ".";
}

// Everything between a tool's end and the menu's return, in the order the
// user sees it; the status window waits for a key or a click.
void AfterToolEnds(platform::Pc& pc, MenuInputs& inputs, MenuState& state, const ToolOutcome& outcome) {
    state.status = StatusLine(outcome);
    if (ReturnsStraightToMenu(outcome)) return;
    DrawMenu(pc.screen, state);
    DrawStatusWindow(pc.screen, outcome);
    inputs.Wait();
}

MenuEntry Step(MenuEntry entry, int by) {
    int index = static_cast<int>(entry) + by;
    if (index < 0) index = 0;
    if (index >= MenuEntryCount) index = MenuEntryCount - 1;
    return static_cast<MenuEntry>(index);
}

// One step of a choice from 1 to `count` that wraps round at both ends.
int Cycle(int value, int by, int count) { return (value - 1 + by + count) % count + 1; }

// What the menu does with one input.
enum class Action { None, Move, Change, Run, Help, Quit };

struct MenuChoice {
    Action action = Action::None;
    int by = 0;  // the step of Move and Change
};

MenuChoice ChoiceFor(const MenuInput& input, MenuState& state) {
    using platform::ExtendedKey;
    namespace KeyCode = platform::KeyCode;
    using platform::OrdinaryKey;
    namespace ScanCode = platform::ScanCode;
    if (!input.key) {
        const auto hit = MenuHitAt(input.row, input.column, state);
        if (!hit) return {};
        if (hit->step != 0) {
            state.highlighted = hit->entry;
            return {Action::Change, hit->step};
        }
        if (hit->entry != state.highlighted) {
            state.highlighted = hit->entry;
            return {};
        }
        return {Action::Run};
    }
    const platform::Key key = *input.key;
    if (key == OrdinaryKey(KeyCode::Escape)) return {Action::Quit};
    if (key == ExtendedKey(ScanCode::Up)) return {Action::Move, -1};
    if (key == ExtendedKey(ScanCode::Down)) return {Action::Move, 1};
    if (key == ExtendedKey(ScanCode::Left)) return {Action::Change, -1};
    if (key == ExtendedKey(ScanCode::Right)) return {Action::Change, 1};
    if (key == OrdinaryKey(KeyCode::Enter)) return {Action::Run};
    if (key == ExtendedKey(ScanCode::F1)) return {Action::Help};
    return {};
}

// One run of the menu: its state, and what each entry does.
class MenuSession {
public:
    MenuSession(platform::Pc& pc, const FrontEndPaths& paths)
        : pc(pc), paths(paths), state((KeepIwadForThisRun({}), StartingState(pc))), inputs(pc) {}

    void Run() {
        pc.mouse.ShowPointer();
        while (running) {
            // The merge offer keeps the IWAD typed there too.
            state.iwadName = ShownIwadName(pc.files);
            DrawMenu(pc.screen, state);
            const MenuChoice choice = ChoiceFor(inputs.Wait(), state);
            const EntryActions& entry = Highlighted();
            switch (choice.action) {
                case Action::None: break;
                case Action::Quit: running = false; break;
                case Action::Move: state.highlighted = Step(state.highlighted, choice.by); break;
                case Action::Help: RunTool(HelpCommand(HelpSectionLine(entry.help))); break;
                case Action::Run: (this->*entry.run)(); break;
                case Action::Change:
                    if (entry.change) (this->*entry.change)(choice.by);
                    break;
            }
        }
        pc.mouse.HidePointer();
        pc.screen.SetColour(ScreenColour, ScreenBackground);
        pc.screen.Clear();
    }

private:
    // What each entry of the menu does: F1 opens the help at its section,
    // Enter (or a click on it once highlighted) runs it, and the arrows beside
    // a choice step it; an entry without a choice ignores them.
    struct EntryActions {
        MenuEntry entry;
        HelpSection help;
        void (MenuSession::*run)();
        void (MenuSession::*change)(int by);
    };
    static const EntryActions Entries[MenuEntryCount];
    const EntryActions& Highlighted() const {
        return *std::find_if(std::begin(Entries), std::end(Entries),
                             [&](const EntryActions& row) { return row.entry == state.highlighted; });
    }

    // The choices kept from the last run; a parameter file that cannot be
    // made is said under the entries.
    static MenuState StartingState(platform::Pc& pc) {
        MenuState state;
        SettingsWritten(state, [&] { EnsureParameterFile(pc.files); });
        const FrontEndChoices choices = ReadChoices(pc.files);
        state.port = choices.port;
        state.rate = choices.rate;
        state.keepOriginals = ReadFrontEndSettings(pc.files).keepOriginals;
        state.iwadName = ShownIwadName(pc.files);
        return state;
    }
    // The kept IWAD's file name as the screen shows it; empty when none is kept.
    static std::string ShownIwadName(platform::FileSystem& files) {
        const std::string kept = KeptIwadPath(files);
        if (kept.empty()) return {};
        return platform::ScreenName(kept.substr(kept.find_last_of('/') + 1), files.GetNameEncoding());
    }

    void RunTool(const ToolCommand& command) { AfterToolEnds(pc, inputs, state, StartTool(pc, paths, command)); }
    void Import() {
        // The importer keeps the original when asked; it names the kept file,
        // and a file it refused, on its last screen's report.
        ChildSettings settings = {{platform::KeepOriginalSetting, std::nullopt}};
        if (state.keepOriginals) settings[platform::KeepOriginalSetting] = platform::KeepOriginalAsked;
        ToolOutcome outcome = StartTool(pc, paths, ImportCommand(), settings);
        outcome.keptOriginal = ShownFromHere(outcome.keptOriginal);
        if (!outcome.replacedFiles.empty()) {
            // The converted file's report, merge and play line need the player's IWAD.
            AskIwadOnce();
            outcome.playLine = PlayLineFor(outcome.replacedFiles.back());
            lastConverted = ShownFromHere(outcome.replacedFiles.back());
        }
        // The verdict of the last report shown, after the merge where there was one.
        ImportVerdict verdict = ShowImportReport(pc, paths.dataDirectory, outcome);
        if (const auto merged = OfferTextureMergeFor(pc, paths.dataDirectory, outcome, IwadPlaces(), verdict.mends))
            verdict = *merged;
        SayReportVerdict(verdict, outcome);
        state.iwadName = ShownIwadName(pc.files);
        AfterToolEnds(pc, inputs, state, outcome);
        const std::string& refused = outcome.refusedFile;
        if (refused.empty() || outcome.ending != ToolEnding::Refused) return;
        // The importer hints at the menu's taking apart only for an archive.
        if (outcome.lastMessage == importer::ArchiveHint) {
            // Each WAD taken out is imported as any other; the importer asks for its name.
            const std::vector<std::string> wads = OfferArchiveImport(pc, refused);
            for (std::size_t k = 0; k < wads.size(); ++k) Import();
        } else if (outcome.lastMessage == NotOriginalPwadRefusal) {
            // Converted before, or made for DOOM II: its own lumps may still want the merge.
            AskIwadOnce();
            OfferTextureMergeForRefused(pc, paths.dataDirectory, refused, IwadPlaces());
        }
    }
    // The IWAD a converted PWAD is played on: the player's kept one while it
    // is there, else the one the merge offer would take.
    std::string PlayIwad() const { return PlayersIwadPath(pc.files, IwadPlaces()); }
    // Where the IWAD is looked for when none is kept.
    std::vector<std::string> IwadPlaces() const { return paths.iwadPlaces.value_or(DebianIwadPlaces); }
    PlaySetup PlaySetupHere() const {
        const std::string searchPath = paths.engineSearchPath.value_or(pc.settings.Get("PATH").value_or(""));
        PlaySetup setup;
        setup.engine = play::FindEngine(searchPath, play::KnownEngines, !paths.engineSearchPath);
        setup.engineProgram = play::EngineProgram(setup.engine, searchPath);
        setup.iwad = PlayIwad();
        return setup;
    }
    // The engine, the IWAD, the file and its first map.
    std::string PlayLineFor(const std::string& converted) {
        const PlaySetup setup = PlaySetupHere();
        return play::PlayLine(setup.engine, setup.iwad, ShownFromHere(converted), play::FirstMapSlot(converted));
    }
    // While none is kept, the first need of the player's IWAD asks for it,
    // once a run of the menu: ESC leaves the report to DOOM II's own lists.
    void AskIwadOnce() {
        if (iwadAsked || !KeptIwadPath(pc.files).empty()) return;
        iwadAsked = true;
        DrawMenu(pc.screen, state);
        AskAndKeepIwad();
    }
    void AskAndKeepIwad() {
        const std::optional<std::string> iwad = AskPlayersIwad(pc, PlayersIwadPath(pc.files, IwadPlaces()));
        if (!iwad) return;
        const bool kept = SettingsWritten(state, [&] {
            FrontEndSettings settings = ReadFrontEndSettings(pc.files);
            settings.iwad = *iwad;
            SaveFrontEndSettings(pc.files, settings);
        });
        // Where the settings file cannot keep it, it is taken for the rest of this run all the same.
        KeepIwadForThisRun(kept ? std::string() : *iwad);
        if (kept && state.status.starts_with(SettingsNotSaved)) state.status.clear();
    }
    // The IWAD entry: ENTER, or an arrow, asks for another.
    void ChangeIwad() { AskAndKeepIwad(); }
    void StepIwad(int) { AskAndKeepIwad(); }
    void Play() {
        AskIwadOnce();
        const PlayResult result = OfferPlay(pc, PlaySetupHere(), lastConverted);
        state.status = result.status;
        if (!result.window) return;
        DrawMenu(pc.screen, state);
        DrawStatusWindow(pc.screen, *result.window);
        inputs.Wait();
    }
    void Generate() { RunTool(GenerateCommand(state.port, state.rate)); }
    void Check() { RunTool(CheckCommand()); }
    void Help() { RunTool(HelpCommand(HelpSectionLine(HelpSection::Suite))); }
    void Quit() { running = false; }
    void ChangePort(int by) {
        state.port = Cycle(state.port, by, PortCount);
        Remember();
    }
    void ChangeRate(int by) {
        state.rate = Cycle(state.rate, by, modemgen::RateCount);
        Remember();
    }
    void ChangeKeepOriginals(int) {
        state.keepOriginals = !state.keepOriginals;
        if (SettingsWritten(state,
                            [&] {
                                // The rest of the file's settings, the kept IWAD among them, stay.
                                FrontEndSettings settings = ReadFrontEndSettings(pc.files);
                                settings.keepOriginals = state.keepOriginals;
                                SaveFrontEndSettings(pc.files, settings);
                            }) &&
            state.status.starts_with(SettingsNotSaved)) {
            state.status.clear();
        }
    }
    void StepPort() { ChangePort(1); }
    void StepRate() { ChangeRate(1); }
    // Every step of a choice changes it, so each is kept at once.
    void Remember() {
        if (SettingsWritten(state,
                            [&] {
                                SaveChoices(pc.files, {state.port, state.rate});
                            }) &&
            state.status.starts_with(SettingsNotSaved)) {
            state.status.clear();
        }
    }

    platform::Pc& pc;
    const FrontEndPaths& paths;
    MenuState state;
    MenuInputs inputs;
    bool running = true;
    bool iwadAsked = false;     // the player's IWAD was asked for in this run
    std::string lastConverted;  // the last file an import converted, offered to play
};

const MenuSession::EntryActions MenuSession::Entries[MenuEntryCount] = {
    {MenuEntry::Import, HelpSection::Importer, &MenuSession::Import, &MenuSession::ChangeKeepOriginals},
    {MenuEntry::Play, HelpSection::Play, &MenuSession::Play, nullptr},
    {MenuEntry::Iwad, HelpSection::Iwad, &MenuSession::ChangeIwad, &MenuSession::StepIwad},
    {MenuEntry::Generate, HelpSection::Generator, &MenuSession::Generate, nullptr},
    {MenuEntry::Port, HelpSection::Generator, &MenuSession::StepPort, &MenuSession::ChangePort},
    {MenuEntry::Rate, HelpSection::Generator, &MenuSession::StepRate, &MenuSession::ChangeRate},
    {MenuEntry::Check, HelpSection::Checker, &MenuSession::Check, nullptr},
    {MenuEntry::Help, HelpSection::HelpViewer, &MenuSession::Help, nullptr},
    {MenuEntry::Quit, HelpSection::Suite, &MenuSession::Quit, nullptr},
};

}  // namespace

void RunFrontEnd(platform::Pc& pc, const FrontEndPaths& paths) { MenuSession(pc, paths).Run(); }

void RunFrontEndProgram(platform::Pc& pc) {
    FrontEndPaths paths;
    paths.programDirectory = platform::OwnProgramDirectory();
    paths.dataDirectory = platform::FindDataDirectory(paths.programDirectory,
                                                      pc.settings.Get(platform::DataDirectorySetting).value_or(""));
    RunFrontEnd(pc, paths);
}

}  // namespace vorn::frontend
