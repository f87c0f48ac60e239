#include "frontend/ImportReport.h"

#include "frame/FramedWindow.h"
#include "frame/WordWrap.h"
#include "frontend/Colours.h"
#include "frontend/report/ReportCommand.h"
#include "importer/ImportLog.h"
#include "importer/LogLines.h"
#include "platform/DosError.h"
#include "platform/DosNames.h"

#include <algorithm>
#include <map>

namespace vorn::frontend {

namespace {

constexpr const char* Title = "Conversion Report";
constexpr int PageTop = 2, PageLeft = 1, PageBottom = 23, PageRight = 80;
constexpr int TextRow = PageTop + 1, TextColumn = PageLeft + 2;
constexpr int PageRows = PageBottom - PageTop - 2;           // the last inner row holds the key help
constexpr std::size_t TextWidth = PageRight - PageLeft - 4;  // a blank before the right edge

// What the import changed, from its log: the markers renamed (and what DOOM
// did on those maps that DOOM II does not) and the texture slots replaced.
std::vector<std::string> ImportChanges(platform::Pc& pc, const report::DoomTwoFacts& facts) {
    const std::string logName = pc.files.SuiteName(importer::LogFileName);
    std::vector<std::string> lines{"What the import changed (" + std::string(importer::LogFileName) +
                                   " lists each change):"};
    int renamed = 0, replaced = 0, unknownThings = 0;
    std::map<std::string, int> oldNames;  // the names the replaced slots held -> how many
    std::vector<std::string> bossLines;
    try {
        platform::TextInput log = pc.files.ReadTextFile(logName);
        while (!log.AtEnd()) {
            const std::string line = log.ReadLine();
            const importer::LogLine said = importer::ParseLogLine(line);
            switch (said.kind) {
                case importer::LogLine::Kind::MarkerRenamed: {
                    ++renamed;
                    const auto more = report::DoomBossLines(facts, said.oldName, said.mapNumber);
                    bossLines.insert(bossLines.end(), more.begin(), more.end());
                    break;
                }
                case importer::LogLine::Kind::TextureReplaced:
                    ++replaced;
                    ++oldNames[std::string(said.oldName)];
                    break;
                case importer::LogLine::Kind::UnknownThing: ++unknownThings; break;
                case importer::LogLine::Kind::Other: break;
            }
        }
    } catch (const platform::DosError& error) {
        lines.push_back(std::string("  ") + importer::LogFileName + " cannot be read: " + error.what());
        lines.push_back("The converted file:");
        return lines;
    }
    lines.push_back("  map markers renamed: " + std::to_string(renamed));
    lines.push_back("  wall texture slots replaced: " + std::to_string(replaced));
    lines.push_back("  things of no known type: " + std::to_string(unknownThings));
    lines.push_back("  (the log lists no things or floors converted, so neither is counted)");
    if (!bossLines.empty() || !oldNames.empty()) lines.push_back("Before the import, in DOOM:");
    lines.insert(lines.end(), bossLines.begin(), bossLines.end());
    if (!oldNames.empty()) {
        std::vector<std::string> names;
        // A table entry of no old name matches every slot, as the report words it.
        for (const auto& [name, count] : oldNames) {
            names.push_back((name.empty() ? "(blank name)" : report::SafeText(name)) + " (" + std::to_string(count) +
                            ")");
        }
        // Continued lines stand deeper than the entry; a name and its count stay together.
        frame::AddWrapped(lines, "  wall textures replaced:", names, report::ReportWidth, 5);
    }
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

bool ShowImportReport(platform::Pc& pc, const std::string& dataDirectory, const ToolOutcome& importer) {
    // VORNPWI replaces the user's PWAD only with a whole conversion.
    if (importer.replacedFiles.empty()) return false;
    const std::string path = platform::NameFromCurrentDirectory(importer.replacedFiles.back());
    std::vector<std::string> lines;
    bool ownTexturesLackDoomTwo = false;
    try {
        const report::DoomTwoFacts facts = report::ReadDoomTwoFacts(pc.files, dataDirectory);
        lines = ImportChanges(pc, facts);
        const report::ConversionReport converted =
            report::ReportOnFile(pc.files, path, facts, platform::ScreenName(path, pc.files.GetNameEncoding())).report;
        lines.insert(lines.end(), converted.lines.begin(), converted.lines.end());
        ownTexturesLackDoomTwo = converted.MergeFixes();
    } catch (const report::FactsError& error) {
        lines = {std::string("The report cannot be made: ") + report::SafeText(error.what())};
    }
    ShowReportPages(pc, lines);
    return ownTexturesLackDoomTwo;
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
