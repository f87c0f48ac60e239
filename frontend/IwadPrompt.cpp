/*
 * Asks for the path of a DOOM II IWAD in the offer box, again and again until a path is taken or
 * ESC ends it. AskPlayersIwad draws the box and its text, then hands the loop to AskIwadPath with
 * a check that loads the file's lumps. AskIwadPath draws no box itself, so its caller must have
 * drawn one first.
 */
#include "frontend/IwadPrompt.h"

#include "frontend/Colours.h"
#include "frontend/OfferWindow.h"
#include "frontend/doom2/IwadFacts.h"
#include "platform/LineInput.h"
#include "platform/TypedPaths.h"

#include <stdexcept>

namespace vorn::frontend {

using namespace offer;

std::string WhyNoDoomTwoIwad(platform::FileSystem& files, const std::string& path) {
    try {
        // The facts are read and dropped: the load itself is the test, and its exception's text is
        // the reason. An exception that is no std::runtime_error passes on to the caller.
        doom2::DoomTwoFacts facts;
        doom2::TakeIwadLumps(files, path, facts);
        return {};
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

std::optional<std::string> AskIwadPath(platform::Pc& pc, const std::string& suggested,
                                       const std::function<std::string(const std::string&)>& refuse) {
    platform::TextScreen& screen = pc.screen;
    const std::string blank(TextWidth, ' ');
    for (;;) {
        WriteAt(screen, Top + 9, blank, EntryColour);
        screen.SetColour(EntryColour, WindowColour);
        screen.MoveCursor(Top + 9, TextColumn);
        const std::optional<std::string> typed = platform::ReadLineOrEscape(pc, TextWidth);
        if (!typed) return std::nullopt;
        const std::string iwad =
            typed->empty() ? suggested : platform::TypedPathOnDisk(pc.files.HostName(*typed), pc.settings);
        const bool there = !iwad.empty() && pc.files.FileExists(iwad);
        // Asked for an existing file alone, and just when a check was given: calling an empty
        // std::function would throw.
        const std::string refusal = there && refuse ? refuse(iwad) : std::string();
        if (there && refusal.empty()) return iwad;
        // The name is cut to keep the whole line inside the box.
        const std::string& shown = typed->empty() ? iwad : *typed;
        // Blanked first because WriteAt does not pad, so a shorter refusal would leave the end of
        // a longer one behind. At its longest the line takes 24 + 13 + 30 = 67 of the box's 68
        // columns.
        WriteAt(screen, Top + 10, blank, HeadingColour);
        WriteAt(screen, Top + 10,
                (!there ? (typed->empty() ? std::string("No IWAD was found") : Fitted(shown, 24) + " is not there")
                        : Fitted(shown, 18) + " is no DOOM II IWAD") +
                    ": type it again, ESC gives up.",
                HeadingColour);
    }
}

std::optional<std::string> AskPlayersIwad(platform::Pc& pc, const std::string& suggested) {
    platform::TextScreen& screen = pc.screen;
    DrawOfferWindow(screen, "DOOM II IWAD");
    WriteAt(screen, Top + 2, "The report judges against your DOOM II IWAD, and the texture merge", TextColour);
    WriteAt(screen, Top + 3, "and the play line use it. The menu keeps it in vornhald.ini.", TextColour);
    WriteAt(screen, Top + 5, "ESC: none now, and the report keeps to DOOM II's own lists.", TextColour);
    WriteAt(screen, Top + 7, "Path of your DOOM II IWAD (DOOM2.WAD or freedoom2.wad):", TextColour);
    if (!suggested.empty()) WriteAt(screen, Top + 8, "ENTER takes " + Fitted(suggested, TextWidth - 12), TextColour);
    return AskIwadPath(pc, suggested, [&](const std::string& path) { return WhyNoDoomTwoIwad(pc.files, path); });
}

}  // namespace vorn::frontend
