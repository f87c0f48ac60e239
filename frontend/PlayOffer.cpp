/*
 * Asks for a converted PWAD, checks that it can be played, and runs the engine on it as a child
 * program. OfferPlay leads: WhyNotPlayable judges the file and finds its first map, then the
 * engine, the IWAD and the display are checked in that order, and the first one lacking ends the
 * offer. Each such ending, like a finished game, becomes a ToolOutcome through Said, while
 * EndMeaning words the exit code of a run. Giving no path returns a status line without a window.
 */
#include "frontend/PlayOffer.h"

#include "frontend/Colours.h"
#include "frontend/OfferWindow.h"
#include "frontend/play/PlayLine.h"
#include "platform/DosError.h"
#include "platform/DosNames.h"
#include "platform/LineInput.h"
#include "platform/TypedPaths.h"
#include "wad/WadDirectory.h"

#include <filesystem>

namespace vorn::frontend {

using namespace offer;

namespace {

constexpr const char* Title = "Play";

// Why the file cannot be played as a converted PWAD; empty when it can, with its first map's slot.
std::string WhyNotPlayable(platform::Pc& pc, const std::string& path, const std::string& shown,
                           std::optional<int>& slot) {
    try {
        // Reading the directory proves the file is a readable WAD before a map is looked for; each
        // kind of failure gets its own wording below.
        const wad::WadDirectory directory =
            wad::ReadWadDirectory(pc.files.OpenBinary(path, platform::BinaryAccess::Read));
        if (directory.IsIwad()) return shown + " is an IWAD, a game of its own, not a PWAD to add to one.";
    } catch (const platform::DosError& error) {
        return shown + " cannot be read: " + error.what() + ".";
    } catch (const wad::WadFormatError& error) {
        return shown + " is no WAD: " + error.what() + ".";
    }
    // Filled in just on this last step, so an empty reason from this function means that the slot
    // holds a value.
    slot = play::FirstMapSlot(path);
    if (!slot) return shown + " holds no DOOM II map (MAP01 to MAP99): import it first.";
    return {};
}

std::string EndMeaning(int exitCode) {
    if (exitCode == 0) return "It ended normally (exit code 0).";
    // Codes above 128 get their wording from ExitCodeMeaning, and negative ones mean that no
    // program ran. What is left, 1 to 128, is the engine's own code and is shown as a number.
    if (exitCode > 128) return ExitCodeMeaning(exitCode);
    if (exitCode < 0) return "It could not be started.";
    return "It ended with exit code " + std::to_string(exitCode) + ".";
}

ToolOutcome Said(const std::string& message, const std::string& line) {
    // Exit code, ending and meaning keep ToolOutcome's defaults; OfferPlay sets them after a real
    // run.
    ToolOutcome outcome;
    outcome.toolName = Title;
    outcome.lastMessage = message;
    outcome.playLine = line;
    return outcome;
}

}  // namespace

bool DisplayThere(const platform::Settings& settings) {
    // A variable that is set but empty counts as not set.
    return !settings.Get("DISPLAY").value_or("").empty() || !settings.Get("WAYLAND_DISPLAY").value_or("").empty();
}

PlayResult OfferPlay(platform::Pc& pc, const PlaySetup& setup, const std::string& suggested) {
    platform::TextScreen& screen = pc.screen;
    DrawOfferWindow(screen, Title);
    WriteAt(screen, Top + 2, "Plays a PWAD the importer converted, in the DOOM II engine on this", TextColour);
    WriteAt(screen, Top + 3, "machine, from its first map.", TextColour);
    WriteAt(screen, Top + 5, "Path of the converted PWAD (ESC goes back):", HeadingColour);
    const std::string shownSuggestion = platform::ScreenName(suggested, pc.files.GetNameEncoding());
    if (!suggested.empty())
        WriteAt(screen, Top + 6, "ENTER takes " + Fitted(shownSuggestion, TextWidth - 12), TextColour);
    screen.SetColour(EntryColour, WindowColour);
    screen.MoveCursor(Top + 7, TextColumn);
    const std::optional<std::string> line = platform::ReadLineOrEscape(pc, TextWidth);
    // An empty line is an answer when there is a suggestion to take; without one it ends the offer
    // as ESC does.
    if (!line || (line->empty() && suggested.empty())) return {std::nullopt, "Nothing to play."};
    const std::string& typed = *line;
    const std::string path =
        typed.empty() ? suggested : platform::TypedPathOnDisk(pc.files.HostName(typed), pc.settings);
    // The file found, in its own letter case: on the window as the tools' screens show a name
    // (code page 437), in the command as it is on disk.
    const std::string shown = platform::ScreenName(path, pc.files.GetNameEncoding());

    std::optional<int> slot;
    if (const std::string why = WhyNotPlayable(pc, path, shown, slot); !why.empty()) {
        // No play line goes with this refusal, since the command would not play the file.
        return {Said(why, ""), "Nothing played."};
    }
    // Built before the checks below, so that each of their refusals can still show the command.
    const std::string command = play::PlayLine(setup.engine, setup.iwad, path, slot);
    if (setup.engine.empty() || setup.engineProgram.empty()) {
        return {Said("No DOOM II engine is installed (chocolate-doom, crispy-doom or dsda-doom). With one, "
                     "this command plays it.",
                     command),
                "No engine to play it with."};
    }
    if (setup.iwad.empty()) {
        return {Said("No DOOM II IWAD was found: DOOM2.WAD here, or Debian's doom2.wad or freedoom2.wad. With "
                     "one, this command plays it.",
                     command),
                "No IWAD to play it on."};
    }
    if (!DisplayThere(pc.settings)) {
        return {Said("No display: DISPLAY and WAYLAND_DISPLAY are not set, so the engine has no window to open. "
                     "From a desktop, this command plays it.",
                     command),
                "No display to play it on."};
    }
    // The pointer is hidden while the engine runs and must be shown again on return, whatever the
    // exit code.
    pc.mouse.HidePointer();
    const platform::ChildEnd end = pc.children->Run(setup.engineProgram, play::PlayArguments(setup.iwad, path, slot));
    pc.mouse.ShowPointer();
    const std::string engineName = std::filesystem::path(setup.engine).filename().string();
    // Dereferencing the slot holds here because WhyNotPlayable gave no reason. The number is
    // padded to two digits: slot 7 reads MAP07, slot 12 MAP12.
    ToolOutcome outcome = Said(
        engineName + " played " + shown + " from MAP" + (*slot < 10 ? "0" : "") + std::to_string(*slot) + ".", command);
    if (end.exitCode != 0) outcome.lastMessage = engineName + " ran " + shown + ".";
    // A negative code passes the test above as well, so this line must come second to replace that
    // message.
    if (end.exitCode < 0) outcome.lastMessage = engineName + " could not be started on " + shown + ".";
    outcome.exitCode = end.exitCode;
    outcome.ending = end.exitCode == 0 ? ToolEnding::Finished : ToolEnding::Stopped;
    outcome.meaning = EndMeaning(end.exitCode);
    return {outcome,
            engineName + (end.exitCode == 0 ? " ended." : " ended with code " + std::to_string(end.exitCode) + ".")};
}

}  // namespace vorn::frontend
