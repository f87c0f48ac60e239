// The importer's driver: banner, path and method screens, the file
// dialogue's error trap, the work copy, the import and the copy back.
#include "importer/Importer.h"

#include "frame/CommandLine.h"
#include "frame/FramedWindow.h"
#include "frame/PositionedText.h"
#include "frame/Prompts.h"
#include "importer/DirectoryWalk.h"
#include "importer/ImportState.h"
#include "importer/LumpDispatch.h"
#include "importer/MessagePanel.h"
#include "importer/MessageText.h"
#include "importer/ScreenText.h"
#include "importer/SubstitutionData.h"
#include "importer/ThingConversion.h"
#include "platform/DosError.h"
#include "platform/KeptOriginal.h"
#include "platform/LineInput.h"
#include "platform/ProgramEnd.h"
#include "platform/TimedPause.h"
#include "platform/TypedPaths.h"
#include "platform/UpperCase.h"

#include <array>
#include <string>
#include <string_view>

namespace vorn::importer {

namespace {

// The work copy, in the current directory.
constexpr const char* WorkFileName = "vornwork.wad";
constexpr int TrapPauseSeconds = 2;

constexpr std::array<std::string_view, 4> BannerLines = {
    "VORNHALDER DOOM to DOOM II PWAD Importer v1.1",
    "Made for the VORNHALDER menu front-end.",
    "Free to copy and to share; it comes with no warranty of any kind.",
    "Questions and reports: see the VORNHALDER help file.",
};

void ShowImporterBanner(ImportState& state) {
    auto& screen = state.pc.screen;
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.Clear();
    for (std::string_view line : BannerLines) screen.WriteLine(line);
}

void ShowPathScreen(ImportState& state) {
    auto& screen = state.pc.screen;
    frame::DrawFramedWindow(screen, 5, 10, 10, 70, "PWAD to Import", FrameColour, WindowColour);
    screen.SetColour(HeadingColour, WindowColour);
    frame::WriteAt(screen, 6, 12, "Enter Drive, Path and Full Name of PWAD to import:");
    screen.SetColour(TextColour, WindowColour);
    frame::WriteAt(screen, 7, 12, "Ex: C:\\DOOM\\MYFILE.WAD");
}

std::string ReadPathEntry(ImportState& state) {
    auto& screen = state.pc.screen;
    screen.SetColour(EntryColour, ScreenBackground);
    frame::WriteAt(screen, 8, 12, std::string(PanelWidth, ' '));
    screen.MoveCursor(8, 12);
    return platform::ReadLineWithEcho(state.pc);
}

void ReportNoMatchingFile(ImportState& state) {
    auto& screen = state.pc.screen;
    screen.SetColour(FrameColour, WindowColour);
    state.pc.beeper.Beep();
    frame::WriteAt(screen, 9, 12, "No Matching File!   [ENTER] Aborts.");
    platform::PauseSeconds(state.pc, TrapPauseSeconds);
    // Blanks the first words only; "  [ENTER] Aborts." stays from column 30.
    frame::WriteAt(screen, 9, 12, std::string(18, ' '));
}

void ChooseMethod(ImportState& state) {
    auto& screen = state.pc.screen;
    ShowImporterBanner(state);
    frame::DrawFramedWindow(screen, 5, 10, 21, 70, "Conversion Method", FrameColour, WindowColour);
    screen.SetForeground(HeadingColour);
    frame::WriteAt(screen, 6, 12, "Select a conversion method...");
    static constexpr ChoiceLine Lines[] = {
        {7, "1. ", "METHOD #1: PWAD remains basically the same except wall"},
        {8, "", "textures not supported by DOOM II are replaced by the"},
        {9, "", "most likely DOOM II equivalent."},
        {11, "2. ", "METHOD #2: Wall textures not supported are replaced"},
        {12, "", "and some numbered THINGS/MONSTERS are converted to the"},
        {13, "", "most likely DOOM II equivalent."},
        {15, "3. ", "METHOD #3: Wall textures with likenesses converted to"},
        {16, "", "equivalent, some numbered THINGS/MONSTERS converted to"},
        {17, "", "most likely DOOM II equivalent and all MFLR8_? floor"},
        {18, "", "textures converted to GRASS1."},
    };
    WriteChoiceLines(screen, 12, Lines);
    do {
        screen.SetForeground(HeadingColour);
        frame::WriteAt(screen, 20, 12, "Select 1, 2 or 3 >");
        state.methodText = platform::ReadLineWithEcho(state.pc);
        state.methodValue = frame::NumericValue(state.methodText);
    } while (state.methodValue < 1 || state.methodValue > 3);
}

void ShowWorkingScreen(ImportState& state) {
    auto& screen = state.pc.screen;
    frame::DrawFramedWindow(screen, 5, 10, 23, 70, "VORNHALDER!", FrameColour, WindowColour);
    screen.SetColour(HeadingColour, WindowColour);
    frame::WriteAt(screen, 6, 12, "Converting " + state.sourcePath + "...");
    screen.SetColour(EntryColour, ScreenBackground);
    for (int row = PanelFirstRow; row < PanelFirstRow + PanelRows; ++row) {
        frame::WriteAt(screen, row, PanelColumn, std::string(PanelWidth, ' '));
    }
}

void CloseImportFiles(ImportState& state) {
    state.workWriteback.reset();
    state.sourceFile.Close();
    state.workFile.Close();
    state.log.Close();
}

// The existence test. The file opened is the one replaced at the end, whatever
// its name stands for by then; a folder that cannot take the replacement is
// refused now, with the reason, rather than after the whole conversion.
void OpenAndResolveSource(ImportState& state) {
    auto& files = state.pc.files;
    const platform::BinaryFile tested = files.OpenBinary(state.openSourcePath, platform::BinaryAccess::Read);
    state.replacement = files.ResolveReplacement(state.openSourcePath, tested);
    try {
        files.CheckReplaceable(state.replacement);
    } catch (const platform::DosError& error) {
        throw platform::FatalError(error.what());
    }
}

// Everything from the existence test to the opening of both WAD files: the
// stretch the file dialogue's trap covers.
void PrepareImport(ImportState& state, MessagePanel& panel, ThingDialogue& things) {
    auto& pc = state.pc;
    // Shown as typed, in code page 437; opened by the bytes the disk holds for
    // it, "~" as the home folder, and in any letter case where only one file
    // has the name so, as DOS found files.
    const std::string typedPath = state.openSourcePath;
    state.openSourcePath = platform::TypedPathOnDisk(pc.files.HostName(typedPath), pc.settings);
    state.workPath = WorkFileName;
    state.openWorkPath = WorkFileName;
    OpenAndResolveSource(state);
    // Held to the end of the run: a second import here writes nothing.
    pc.files.LockDirectoryOf(WorkFileName);

    ChooseMethod(state);
    ShowImporterBanner(state);
    if (state.methodValue > 1) ChooseThingConversion(pc, things);
    state.mapCounter = 1;
    state.sourcePath = platform::UpperCaseLetters(typedPath);
    state.workPath = platform::UpperCaseLetters(state.workPath);
    ShowWorkingScreen(state);

    const std::string logName = pc.files.SuiteName(LogFileName);
    // Creating the log empties it; it must not be the file being imported.
    if (pc.files.SameFile(logName, state.openSourcePath)) {
        throw platform::DosError(platform::DosErrorCode::FileAlreadyOpen);
    }
    state.log.Open(pc.files.CreateTextFile(logName));
    pc.screen.SetForeground(HeadingColour);
    MessageText line;
    panel.Show(line.Add("Copying ").Add(state.sourcePath).Add(" to ").Add(state.workPath).Add("...").View());
    // Until it has replaced the PWAD, a signal that ends the run removes it.
    pc.files.NoteUnfinished(state.openWorkPath);
    // A copy that fails part-way raises DosError, so the import never runs on
    // a partial work copy; a source that is the work copy itself is refused
    // before anything is written.
    pc.files.CopyFile(state.replacement, state.openSourcePath, state.openWorkPath);
    // Both files are opened for reading and writing, so that a PWAD its user
    // may not write is refused here rather than replaced at the end; the user's file is only ever read.
    state.sourceFile = pc.files.OpenBinary(state.openSourcePath, platform::BinaryAccess::ReadWrite);
    state.workFile = pc.files.OpenBinary(state.openWorkPath, platform::BinaryAccess::ReadWrite);
    if (!platform::IsTargetFile(state.replacement, state.sourceFile.Descriptor())) {
        throw platform::DosError(platform::DosErrorCode::PathFileAccessError);
    }
    // Where the work copy itself will replace the PWAD, its bytes go to the
    // disk while the passes run, so that the sync before the replacement
    // waits only for what they change.
    if (pc.files.PutsInPlace(state.replacement, state.workFile)) state.workWriteback.emplace(state.workFile);
}

void FinishImport(ImportState& state, MessagePanel& panel) {
    auto& pc = state.pc;
    state.sourceFile.Close();
    state.log.Close();
    pc.screen.SetForeground(HeadingColour);
    MessageText line;
    panel.Show(line.Add("Copying ").Add(state.workPath).Add(" to ").Add(state.sourcePath).Add("...").View());
    // Only a whole, finished work copy replaces the user's file, and it does so
    // in one step: a failure leaves the user's file as it was. It is the file of
    // the descriptor this run converted, whatever the name stands for by now.
    if (state.workChanged) {
        // Asked by the front-end: the user's file as it was stays beside the
        // converted one, kept before anything is replaced.
        if (pc.settings.Get(platform::KeepOriginalSetting) == platform::KeepOriginalAsked) {
            pc.files.NoteKeptOriginal(platform::KeepOriginal(state.replacement));
        }
        pc.files.ReplaceFileSafelyWith(state.replacement, state.workFile);
    }
    CloseImportFiles(state);
    pc.files.NoteFinished(state.openWorkPath);
    panel.Show(line.Clear().Add("Deleting ").Add(state.workPath).Add("...").View());
    if (state.workChanged) pc.files.RemoveFile(state.openWorkPath);
    pc.screen.Clear();
    pc.screen.SetForeground(CompleteColour);
    pc.screen.MoveCursor(1, 1);
    pc.screen.WriteLine("Conversion complete! DOOM Away!");
}

}  // namespace

void QuitImporter(ImportState& state) {
    CloseImportFiles(state);
    state.pc.screen.Clear();
    platform::EndProgram(0);
}

void RunImporter(platform::Pc& pc) {
    ImportState state(pc);
    MessagePanel panel(pc.screen);
    ThingDialogue things;
    SubstitutionTable substitutions;
    pc.screen.SetColour(ScreenColour, ScreenBackground);
    pc.screen.Clear();
    const std::string commandLine = frame::GetCommandLine(pc);
    pc.screen.SetPaletteRegister(platform::ColourNumber(WindowColour), 16);
    ShowImporterBanner(state);
    frame::CheckLaunchKeyword(pc, commandLine, {.blankLineAfter = true});
    LoadSubstitutionTable(pc, substitutions);
    ShowPathScreen(state);

    for (;;) {
        state.openSourcePath = ReadPathEntry(state);
        if (state.openSourcePath.empty()) QuitImporter(state);
        try {
            PrepareImport(state, panel, things);
            break;
        } catch (const platform::DosError&) {
            // The files this attempt opened are closed, so that the next one can open them again.
            CloseImportFiles(state);
            ReportNoMatchingFile(state);
        }
    }

    LumpDispatcher dispatcher(state, panel, things, substitutions);
    try {
        const HeaderValues header = ReadWadHeader(state, panel);
        WalkDirectory(state.sourceFile, dispatcher, header);
    } catch (const platform::ProgramEnd&) {
        // The run ends here only by a refusal of the file: the front-end is
        // told which, to offer what it can do with it (an archive taken apart,
        // a DOOM II PWAD's report).
        pc.files.NoteRefusedFile(state.replacement.reportedPath);
        throw;
    }
    FinishImport(state, panel);
}

}  // namespace vorn::importer
