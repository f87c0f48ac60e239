/*
 * Offers to unpack an archive's WADs and reports the outcome in the same window. The question
 * comes first, and a no returns before the archive is touched. After that the extraction's refusal
 * text decides both the message shown and whether any paths go back to the caller.
 */
#include "frontend/ArchiveOffer.h"

#include "frame/Prompts.h"
#include "frontend/Colours.h"
#include "frontend/OfferWindow.h"
#include "frontend/StatusWindow.h"
#include "frontend/archive/ArchiveExtract.h"
#include "frontend/report/ConversionReport.h"
#include "platform/DosNames.h"

namespace vorn::frontend {

using namespace offer;

namespace {

constexpr const char* Title = "Archive";

// Without a slash, npos + 1 wraps to 0 and the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

std::vector<std::string> OfferArchiveImport(platform::Pc& pc, const std::string& archivePath) {
    platform::TextScreen& screen = pc.screen;
    const std::string shown = report::SafeText(platform::NameFromCurrentDirectory(archivePath));
    DrawOfferWindow(screen, Title);
    int row = Top + 2;
    for (const auto& line : WrapText(shown + " is an archive. Its WADs and their text files can be taken out "
                                             "beside it, never over a file that is there, and imported one by one.",
                                     TextWidth, 3)) {
        WriteAt(screen, row++, line, TextColour);
    }
    // The row is raised before use, which leaves one blank line under the text.
    WriteAt(screen, ++row, "Take out the WADs (Y/N)? ", HeadingColour);
    if (!AskYesNo(pc)) return {};
    screen.WriteText("Y");

    const archive::Extraction extraction = archive::TakeOutWads(archivePath);
    std::vector<std::string> wads;
    std::string names;
    for (const auto& file : extraction.files) {
        names += (names.empty() ? "" : ", ") + report::SafeText(BaseName(file.path));
        // The list shown names every file, but only WADs are returned. Their paths skip SafeText,
        // which is applied to displayed text only, so they still match the files on disk.
        if (file.wad) wads.push_back(platform::NameFromCurrentDirectory(file.path));
    }
    // Drawn afresh so that the answer replaces the question.
    DrawOfferWindow(screen, Title);
    row = Top + 2;
    std::string text = extraction.refusal.empty()
                           ? "Taken out beside " + shown + ": " + names + "."
                           : "Nothing was taken out of " + shown + ": " + extraction.refusal + ".";
    if (extraction.refusal.empty()) {
        text += wads.size() == 1
                    ? " The importer comes next: type " + report::SafeText(wads.front()) + " at its prompt."
                    : " The importer comes next for each: type its name at the prompt.";
    } else if (!names.empty()) {
        text += " These were taken out before: " + names + ".";
    }
    for (const auto& line : WrapText(text, TextWidth, Bottom - 3 - row)) WriteAt(screen, row++, line, TextColour);
    screen.SetColour(HeadingColour, WindowColour);
    frame::ShowConfirmationPrompt(pc, Bottom - 2, TextColumn);
    // A refusal can still come with files, those taken out before; they are named in the window
    // but not returned, so the caller gets an empty list.
    return extraction.refusal.empty() ? wads : std::vector<std::string>{};
}

}  // namespace vorn::frontend
