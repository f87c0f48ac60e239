#include "frontend/ImportReport.h"

#include "frame/FramedWindow.h"
#include "frame/WordWrap.h"
#include "frontend/Colours.h"
#include "frontend/FrontEndSettings.h"
#include "frontend/ImportCounts.h"
#include "frontend/doom2/IwadFacts.h"
#include "frontend/report/ReportCommand.h"
#include "importer/ImportLog.h"
#include "importer/LogLines.h"
#include "platform/DosError.h"
#include "platform/DosNames.h"

#include <algorithm>

namespace vorn::frontend {

namespace {

constexpr const char* Title = "Conversion Report";
constexpr int PageTop = 2, PageLeft = 1, PageBottom = 23, PageRight = 80;
constexpr int TextRow = PageTop + 1, TextColumn = PageLeft + 2;
constexpr int PageRows = PageBottom - PageTop - 2;           // the last inner row holds the key help
constexpr std::size_t TextWidth = PageRight - PageLeft - 4;  // a blank before the right edge

// Items of a list, each but the last followed by a comma.
std::vector<std::string> Commas(std::vector<std::string> items) {
    for (std::size_t k = 0; k + 1 < items.size(); ++k) items[k] += ",";
    return items;
}

// What the import changed: the markers renamed (and what DOOM did on those
// maps that DOOM II does not) from the log; the wall texture slots renamed,
// the things and floors converted against the kept original, else from the log.
std::vector<std::string> ImportChanges(platform::Pc& pc, const report::DoomTwoFacts& facts, const std::string& path,
                                       const std::string& original) {
    const std::string logName = pc.files.SuiteName(importer::LogFileName);
    std::vector<std::string> lines{"What the import changed (" + std::string(importer::LogFileName) +
                                   " lists each change):"};
    int renamed = 0, unknownThings = 0;
    std::vector<std::string> bossLines;
    FixedSlots fixed(facts.substitutions.get());
    std::string logUnread;
    try {
        platform::TextInput log = pc.files.ReadTextFile(logName);
        while (!log.AtEnd()) {
            const std::string line = log.ReadLine();
            const importer::LogLine said = importer::ParseLogLine(line);
            fixed.Add(said);
            if (said.kind == importer::LogLine::Kind::MarkerRenamed) {
                ++renamed;
                const auto more = report::DoomBossLines(facts, said.oldName, said.mapNumber);
                bossLines.insert(bossLines.end(), more.begin(), more.end());
            }
            if (said.kind == importer::LogLine::Kind::UnknownThing) ++unknownThings;
        }
    } catch (const platform::DosError& error) {
        logUnread = error.what();
    }
    const ImportCounts counts = CountImport(pc.files, original, path, fixed);
    const std::string shownOriginal = report::SafeText(platform::NameFromCurrentDirectory(original));
    if (counts.fromFiles) {
        lines.push_back("  (counted against your original, " + shownOriginal + ")");
        if (!logUnread.empty()) {
            lines.push_back(std::string("  ") + importer::LogFileName + " cannot be read: " + logUnread);
        }
    } else if (!logUnread.empty()) {
        lines.push_back(std::string("  ") + importer::LogFileName + " cannot be read: " + logUnread);
        if (!original.empty()) lines.push_back("  " + shownOriginal + " cannot be compared: " + counts.notCompared);
        lines.push_back("The converted file:");
        return lines;
    } else if (original.empty()) {
        lines.push_back(std::string("  (counted from ") + importer::LogFileName + ": no original was kept)");
    } else {
        lines.push_back(std::string("  (counted from ") + importer::LogFileName + ": " + shownOriginal +
                        " cannot be compared: " + counts.notCompared + ")");
    }
    if (logUnread.empty()) lines.push_back("  map markers renamed: " + std::to_string(renamed));
    std::string slots = "  wall texture slots renamed: " + std::to_string(counts.slotsRenamed);
    if (!counts.fromFiles && counts.slotsPerhapsUnchanged > 0) {
        slots += ", and up to " + std::to_string(counts.slotsPerhapsUnchanged) + " more";
    }
    lines.push_back(slots);
    if (counts.fromFiles && counts.slotsKeptName > 0) {
        lines.push_back("  slots the log marks FIXED that kept their name: " + std::to_string(counts.slotsKeptName));
    }
    if (!counts.textures.empty()) {
        // Continued lines stand deeper than the entry; a name and its count stay together.
        frame::AddWrapped(lines, "  wall textures:", Commas(TextureItems(counts.textures)), report::ReportWidth, 5);
    }
    if (!counts.fromFiles && counts.slotsPerhapsUnchanged > 0) {
        lines.push_back("  (up to: the log marks FIXED a slot that held the new name already, as");
        lines.push_back("   ASHWALL2 meets ASHWALL's entry, and cannot tell it from one renamed)");
    }
    if (counts.fromFiles) {
        if (counts.things.empty()) {
            lines.push_back("  things converted: none");
        } else {
            frame::AddWrapped(lines, "  things converted:", Commas(ThingItems(counts.things)), report::ReportWidth, 5);
        }
        if (!counts.floors.empty()) {
            frame::AddWrapped(lines, "  floors converted:", Commas(TextureItems(counts.floors)), report::ReportWidth,
                              5);
        }
    } else {
        lines.push_back("  (the log lists no things or floors converted, so neither is counted)");
    }
    if (logUnread.empty()) lines.push_back("  things of no known type: " + std::to_string(unknownThings));
    if (!bossLines.empty()) lines.push_back("Before the import, in DOOM:");
    lines.insert(lines.end(), bossLines.begin(), bossLines.end());
    lines.push_back("The converted file:");
    return lines;
}

void DrawPage(platform::TextScreen& screen, const std::vector<std::string>& lines, int page, int pages) {
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.Clear();
    frame::DrawFramedWindow(screen, PageTop, PageLeft, PageBottom, PageRight, Title, FrameColour, WindowColour);
    for (int row = 0; row < PageRows; ++row) {
        const std::size_t k = static_cast<std::size_t>(page * PageRows + row);
        if (k >= lines.size()) break;
        const std::string& line = lines[k];
        // Headings stand at the margin, their entries are indented.
        screen.SetColour(line.starts_with(' ') ? TextColour : HeadingColour, WindowColour);
        screen.MoveCursor(TextRow + row, TextColumn);
        screen.WriteText(line.substr(0, TextWidth));
    }
    screen.SetColour(PageHelpColour, WindowColour);
    screen.MoveCursor(PageBottom - 1, TextColumn);
    const std::string where = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
    std::string help = "PgUp/PgDn pages, ENTER goes on, ESC leaves the report";
    help.resize(TextWidth - where.size(), ' ');
    screen.WriteText(help + where);
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.MoveCursor(PageBottom + 1, 1);
}

}  // namespace

namespace {

MergeMends WhatTheMergeMends(const report::ConversionReport& converted) {
    if (!converted.MergeFixes()) return MergeMends::Nothing;
    return converted.MergeFixesTextures() ? MergeMends::Textures : MergeMends::FlatsOrSprites;
}

}  // namespace

ImportVerdict ShowImportReport(platform::Pc& pc, const std::string& dataDirectory, const ToolOutcome& importer) {
    // VORNPWI replaces the user's PWAD only with a whole conversion.
    if (importer.replacedFiles.empty()) return {};
    const std::string path = platform::NameFromCurrentDirectory(importer.replacedFiles.back());
    std::vector<std::string> lines;
    ImportVerdict verdict;
    try {
        // Judged against the player's kept IWAD, as --report is.
        const report::DoomTwoFacts facts = doom2::ReadFactsAgainst(pc.files, dataDirectory, KeptIwadPath(pc.files));
        lines = ImportChanges(pc, facts, path, importer.keptOriginal);
        const report::FileReport file =
            report::ReportOnFile(pc.files, path, facts, platform::ScreenName(path, pc.files.GetNameEncoding()));
        const report::ConversionReport& converted = file.report;
        lines.insert(lines.end(), converted.lines.begin(), converted.lines.end());
        verdict = {.mends = WhatTheMergeMends(converted), .stops = file.readable && converted.engineStops};
    } catch (const report::FactsError& error) {
        lines = {std::string("The report cannot be made: ") + report::SafeText(error.what())};
    }
    ShowReportPages(pc, lines);
    return verdict;
}

RefusedFileReport ReportOnRefusedFile(platform::Pc& pc, const std::string& dataDirectory, const std::string& path) {
    const std::string name = platform::NameFromCurrentDirectory(path);
    RefusedFileReport result;
    try {
        const report::DoomTwoFacts facts = doom2::ReadFactsAgainst(pc.files, dataDirectory, KeptIwadPath(pc.files));
        const report::FileReport file =
            report::ReportOnFile(pc.files, name, facts, platform::ScreenName(name, pc.files.GetNameEncoding()));
        result.lines = file.report.lines;
        if (file.readable) result.mends = WhatTheMergeMends(file.report);
    } catch (const report::FactsError& error) {
        result.lines = {std::string("The report cannot be made: ") + report::SafeText(error.what())};
    }
    return result;
}

void ShowReportPages(platform::Pc& pc, const std::vector<std::string>& lines) {
    const int pages = std::max(1, static_cast<int>((lines.size() + PageRows - 1) / PageRows));
    int page = 0;
    while (true) {
        DrawPage(pc.screen, lines, page, pages);
        const platform::Key key = pc.keyboard.WaitKey();
        using platform::ExtendedKey;
        using platform::OrdinaryKey;
        namespace Scan = platform::ScanCode;
        if (key == OrdinaryKey(platform::KeyCode::Escape)) return;
        if (key == OrdinaryKey(platform::KeyCode::Enter)) {
            if (page == pages - 1) return;
            ++page;
        } else if (key == ExtendedKey(Scan::PgDn) || key == ExtendedKey(Scan::Down) || key == OrdinaryKey(' ')) {
            page = std::min(page + 1, pages - 1);
        } else if (key == ExtendedKey(Scan::PgUp) || key == ExtendedKey(Scan::Up)) {
            page = std::max(page - 1, 0);
        } else if (key == ExtendedKey(Scan::Home)) {
            page = 0;
        } else if (key == ExtendedKey(Scan::End)) {
            page = pages - 1;
        }
    }
}

}  // namespace vorn::frontend
