#include "frontend/TextureMergeOffer.h"

#include "frontend/FrontEndSettings.h"

#include "frame/Prompts.h"
#include "frontend/Colours.h"
#include "frontend/ImportReport.h"
#include "frontend/IwadPrompt.h"
#include "frontend/OfferWindow.h"
#include "frontend/StatusWindow.h"
#include "frontend/doom2/SafeText.h"
#include "frontend/merge/TextureMerge.h"
#include "platform/DosNames.h"
#include "platform/LineInput.h"
#include "platform/TypedPaths.h"

#include <optional>

namespace vorn::frontend {

using namespace offer;

namespace {

constexpr const char* Title = "Texture Merge";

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
    // Only a DOOM II IWAD is kept: the report judges against it. Else the
    // merge says what is wrong with it, and the next offer asks again.
    if (!WhyNoDoomTwoIwad(files, iwad).empty()) return;
    try {
        settings.iwad = iwad;
        SaveFrontEndSettings(files, settings);
        KeepIwadForThisRun({});
    } catch (const std::runtime_error&) {
        // A settings file that cannot be written keeps it for this run only; the merge goes on.
        KeepIwadForThisRun(iwad);
    }
}

namespace {

// The offer, the IWAD's path and the merge of the file at `pwad`, until the
// player has read how it went; false when they said no or gave up at the path.
bool OfferMergeOf(platform::Pc& pc, const std::string& dataDirectory, const std::string& pwad,
                  const std::vector<std::string>& iwadPlaces, MergeMends mends) {
    platform::TextScreen& screen = pc.screen;
    DrawOfferWindow(screen, Title);
    if (mends == MergeMends::FlatsOrSprites) {
        // The engine draws only the flats and sprites between the IWAD's markers.
        WriteAt(screen, Top + 2, "DOOM II stops as it draws this PWAD's own flats or sprites: they", TextColour);
        WriteAt(screen, Top + 3, "lie outside the IWAD's. The IWAD's can be merged in with them now.", TextColour);
        WriteAt(screen, Top + 5, "Merge the IWAD's flats and sprites into the PWAD (Y/N)? ", HeadingColour);
    } else {
        WriteAt(screen, Top + 2, "DOOM II stops at start-up on this PWAD: its own texture lumps", TextColour);
        WriteAt(screen, Top + 3, "hide the textures of DOOM II. They can be merged into it now.", TextColour);
        WriteAt(screen, Top + 5, "Merge DOOM II's textures into the PWAD (Y/N)? ", HeadingColour);
    }
    if (!AskYesNo(pc)) return false;
    screen.WriteText("Y");

    const std::string suggested = PlayersIwadPath(pc.files, iwadPlaces);
    WriteAt(screen, Top + 7, "Path of your DOOM II IWAD (DOOM2.WAD or freedoom2.wad):", TextColour);
    if (!suggested.empty()) {
        WriteAt(screen, Top + 8, "ENTER takes " + Fitted(suggested, TextWidth - 12), TextColour);
    }
    // A mistyped path asks again; ESC leaves the PWAD as it was.
    const std::optional<std::string> iwad = AskIwadPath(pc, suggested);
    if (!iwad) return false;
    KeepPlayersIwad(pc.files, *iwad);

    merge::MergeResult result;
    {
        // A FileSystem of its own: the directory lock it takes ends with the merge.
        platform::FileSystem files;
        result = merge::MergeTextures(files, dataDirectory, *iwad, pwad);
    }
    std::vector<std::string> lines = result.lines;
    // What still stops the engine is among the lines already; a refusal has only its reason.
    if (result.status == merge::MergeRefused) lines.push_back(result.reason);
    DrawOfferWindow(screen, Title);
    int row = Top + 2;
    for (const std::string& line : lines) {
        for (const std::string& part : WrapText(line, TextWidth, Bottom - 3 - row)) {
            if (row > Bottom - 3) break;
            WriteAt(screen, row++, part, result.status == merge::EngineLoads ? TextColour : HeadingColour);
        }
    }
    screen.SetColour(HeadingColour, WindowColour);
    frame::ShowConfirmationPrompt(pc, Bottom - 2, TextColumn);
    return true;
}

}  // namespace

std::optional<ImportVerdict> OfferTextureMergeFor(platform::Pc& pc, const std::string& dataDirectory,
                                                  const ToolOutcome& importer,
                                                  const std::vector<std::string>& iwadPlaces, MergeMends mends) {
    if (importer.replacedFiles.empty() || mends == MergeMends::Nothing) return std::nullopt;
    if (!OfferMergeOf(pc, dataDirectory, importer.replacedFiles.back(), iwadPlaces, mends)) return std::nullopt;
    return ShowImportReport(pc, dataDirectory, importer);
}

void OfferTextureMergeForRefused(platform::Pc& pc, const std::string& dataDirectory, const std::string& refusedPath,
                                 const std::vector<std::string>& iwadPlaces) {
    const MergeMends mends = ReportOnRefusedFile(pc, dataDirectory, refusedPath).mends;
    if (mends == MergeMends::Nothing) return;
    if (OfferMergeOf(pc, dataDirectory, refusedPath, iwadPlaces, mends)) {
        ShowReportPages(pc, ReportOnRefusedFile(pc, dataDirectory, refusedPath).lines);
    }
}

void SayReportVerdict(const ImportVerdict& verdict, ToolOutcome& importer) {
    if (importer.replacedFiles.empty() || !verdict.stops) return;
    const std::string shown = doom2::SafeText(platform::NameFromCurrentDirectory(importer.replacedFiles.back()));
    importer.lastMessage = "Converted, but DOOM II stops on " + shown + ": " +
                           (verdict.mends != MergeMends::Nothing
                                ? "the texture merge fixes it (vornhalder --merge-textures IWAD " + shown + ")."
                                : "vornhalder --report " + shown + " says what stops it.");
}

}  // namespace vorn::frontend
