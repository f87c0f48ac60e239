#include "frontend/TextureMergeOffer.h"

#include "frontend/FrontEndSettings.h"
#include "frontend/doom2/IwadFacts.h"

#include "frame/FramedWindow.h"
#include "frame/Prompts.h"
#include "frontend/Colours.h"
#include "frontend/ImportReport.h"
#include "frontend/StatusWindow.h"
#include "frontend/merge/TextureMerge.h"
#include "frontend/report/ReportCommand.h"
#include "platform/DosNames.h"
#include "platform/LineInput.h"
#include "platform/TypedPaths.h"

#include <optional>

namespace vorn::frontend {

namespace {

constexpr const char* Title = "Texture Merge";
constexpr int Top = 6, Left = 5, Bottom = 18, Right = 77;
constexpr int TextColumn = Left + 2;
constexpr int TextWidth = Right - Left - 4;

void DrawWindow(platform::TextScreen& screen) {
    frame::DrawFramedWindow(screen, Top, Left, Bottom, Right, Title, FrameColour, WindowColour);
}

void WriteAt(platform::TextScreen& screen, int row, const std::string& text, platform::PcColour colour) {
    screen.SetColour(colour, WindowColour);
    screen.MoveCursor(row, TextColumn);
    screen.WriteText(text.substr(0, TextWidth));
}

bool AskYesNo(platform::Pc& pc) {
    while (true) {
        const platform::Key key = pc.keyboard.WaitKey();
        if (key.extended) continue;
        if (key.code == 'Y' || key.code == 'y') return true;
        if (key.code == 'N' || key.code == 'n' || key.code == platform::KeyCode::Escape) return false;
    }
}

// A path too long for the window keeps its end, where the file's name is.
std::string Fitted(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    return "..." + path.substr(path.size() - (width - 3));
}

// The IWAD's path, typed and echoed at the cursor: Backspace takes back a
// key, Enter ends the line, Esc gives up (none).
std::optional<std::string> ReadPathOrEscape(platform::Pc& pc) {
    std::string line;
    for (;;) {
        const platform::Key key = pc.keyboard.WaitKey();
        if (key.extended) continue;
        if (key.code == platform::KeyCode::Escape) return std::nullopt;
        if (key.code == platform::KeyCode::Enter) return line;
        if (key.code == platform::KeyCode::Backspace) {
            if (line.empty()) continue;
            line.pop_back();
            const int row = pc.screen.CursorRow();
            const int column = pc.screen.CursorColumn() - 1;
            pc.screen.MoveCursor(row, column);
            pc.screen.WriteText(" ");
            pc.screen.MoveCursor(row, column);
            continue;
        }
        if (key.code < 32 || key.code > 255 || line.size() >= static_cast<std::size_t>(TextWidth)) continue;
        const char c = static_cast<char>(key.code);
        line += c;
        pc.screen.WriteText(std::string_view(&c, 1));
    }
}

// Asks for the IWAD until a path names a file: Enter takes `suggested`, Esc gives up (none).
std::optional<std::string> AskIwadPath(platform::Pc& pc, const std::string& suggested) {
    platform::TextScreen& screen = pc.screen;
    const std::string blank(TextWidth, ' ');
    for (;;) {
        WriteAt(screen, Top + 9, blank, EntryColour);
        screen.SetColour(EntryColour, WindowColour);
        screen.MoveCursor(Top + 9, TextColumn);
        const std::optional<std::string> typed = ReadPathOrEscape(pc);
        if (!typed) return std::nullopt;
        const std::string iwad =
            typed->empty() ? suggested : platform::TypedPathOnDisk(pc.files.HostName(*typed), pc.settings);
        if (!iwad.empty() && pc.files.FileExists(iwad)) return iwad;
        WriteAt(screen, Top + 10, blank, HeadingColour);
        WriteAt(screen, Top + 10,
                (typed->empty() ? std::string("No IWAD was found") : Fitted(*typed, 24) + " is not there") +
                    ": type it again, ESC gives up.",
                HeadingColour);
    }
}

}  // namespace

std::string DefaultIwadPath(const platform::FileSystem& files, const std::vector<std::string>& places) {
    const std::string here = files.SuiteName("doom2.wad");
    if (files.FileExists(here)) return here;
    for (const std::string& place : places) {
        if (files.FileExists(place)) return place;
    }
    return "";
}

std::string PlayersIwadPath(platform::FileSystem& files, const std::vector<std::string>& places) {
    const std::string kept = KeptIwadPath(files);
    return kept.empty() ? DefaultIwadPath(files, places) : kept;
}

void KeepPlayersIwad(platform::FileSystem& files, const std::string& iwad) {
    FrontEndSettings settings = ReadFrontEndSettings(files);
    if (settings.iwad == iwad) return;
    try {
        // Only a DOOM II IWAD is kept: the report judges against it.
        doom2::DoomTwoFacts facts;
        doom2::TakeIwadLumps(files, iwad, facts);
        settings.iwad = iwad;
        SaveFrontEndSettings(files, settings);
    } catch (const std::runtime_error&) {
        // Not kept: the merge says what is wrong with it, and the next offer asks again.
    }
}

void OfferTextureMergeFor(platform::Pc& pc, const std::string& dataDirectory, const ToolOutcome& importer,
                          const std::vector<std::string>& iwadPlaces) {
    if (importer.replacedFiles.empty()) return;
    platform::TextScreen& screen = pc.screen;
    DrawWindow(screen);
    WriteAt(screen, Top + 2, "DOOM II stops at start-up on this PWAD: its own texture lumps", TextColour);
    WriteAt(screen, Top + 3, "hide the textures of DOOM II. They can be merged into it now.", TextColour);
    WriteAt(screen, Top + 5, "Merge DOOM II's textures into the PWAD (Y/N)? ", HeadingColour);
    if (!AskYesNo(pc)) return;
    screen.WriteText("Y");

    const std::string suggested = PlayersIwadPath(pc.files, iwadPlaces);
    WriteAt(screen, Top + 7, "Path of your DOOM II IWAD (DOOM2.WAD or freedoom2.wad):", TextColour);
    if (!suggested.empty()) {
        WriteAt(screen, Top + 8, "ENTER takes " + Fitted(suggested, TextWidth - 12), TextColour);
    }
    // A mistyped path asks again; ESC leaves the PWAD as it was.
    const std::optional<std::string> iwad = AskIwadPath(pc, suggested);
    if (!iwad) return;
    KeepPlayersIwad(pc.files, *iwad);

    merge::MergeResult result;
    {
        // A FileSystem of its own: the directory lock it takes ends with the merge.
        platform::FileSystem files;
        result = merge::MergeTextures(files, dataDirectory, *iwad, importer.replacedFiles.back());
    }
    std::vector<std::string> lines = result.lines;
    // What still stops the engine is among the lines already; a refusal has only its reason.
    if (result.status == merge::MergeRefused) lines.push_back(result.reason);
    DrawWindow(screen);
    int row = Top + 2;
    for (const std::string& line : lines) {
        for (const std::string& part : WrapText(line, TextWidth, Bottom - 3 - row)) {
            if (row > Bottom - 3) break;
            WriteAt(screen, row++, part, result.status == merge::EngineLoads ? TextColour : HeadingColour);
        }
    }
    screen.SetColour(HeadingColour, WindowColour);
    frame::ShowConfirmationPrompt(pc, Bottom - 2, TextColumn);
    ShowImportReport(pc, dataDirectory, importer);
}

void SayReportVerdict(platform::Pc& pc, const std::string& dataDirectory, ToolOutcome& importer) {
    if (importer.replacedFiles.empty()) return;
    const std::string path = platform::NameFromCurrentDirectory(importer.replacedFiles.back());
    const std::string shown = report::SafeText(path);
    report::FileReport verdict;
    try {
        verdict = report::ReportOnFile(pc.files, path,
                                       doom2::ReadFactsAgainst(pc.files, dataDirectory, KeptIwadPath(pc.files)), shown);
    } catch (const report::FactsError&) {
        // The report window said why it could not be made.
        return;
    }
    if (!verdict.readable || !verdict.report.engineStops) return;
    importer.lastMessage =
        "Converted, but DOOM II stops on " + shown + ": " +
        (verdict.report.MergeFixes() ? "the texture merge fixes it (vornhalder --merge-textures IWAD " + shown + ")."
                                     : "vornhalder --report " + shown + " says what stops it.");
}

}  // namespace vorn::frontend
