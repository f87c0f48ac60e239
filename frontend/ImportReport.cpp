#include "frontend/ImportReport.h"

#include "frame/FramedWindow.h"
#include "frontend/Colours.h"
#include "frontend/report/ReportCommand.h"

#include <algorithm>
#include <filesystem>

namespace vorn::frontend {

namespace {

constexpr const char* Title = "Conversion Report";
constexpr int PageTop = 2, PageLeft = 1, PageBottom = 23, PageRight = 80;
constexpr int TextRow = PageTop + 1, TextColumn = PageLeft + 2;
constexpr int PageRows = PageBottom - PageTop - 2;  // the last inner row holds the key help
constexpr std::size_t TextWidth = PageRight - PageLeft - 4;  // a blank before the right edge

// The name to show: relative to the current directory when the file lies in
// it or below, as the user typed it there; the whole path otherwise.
std::string ShownName(const std::string& path) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (error) return path;
    const std::filesystem::path relative = std::filesystem::path(path).lexically_relative(here);
    if (relative.empty() || *relative.begin() == "..") return path;
    return relative.string();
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
    std::string help = "PgUp/PgDn pages, ENTER goes on, ESC back to the menu";
    help.resize(TextWidth - where.size(), ' ');
    screen.WriteText(help + where);
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.MoveCursor(PageBottom + 1, 1);
}

}  // namespace

void ShowImportReport(platform::Pc& pc, const std::string& dataDirectory, const ToolOutcome& importer) {
    // VORNPWI replaces the user's PWAD only with a whole conversion.
    if (importer.replacedFiles.empty()) return;
    const std::string path = ShownName(importer.replacedFiles.back());
    std::vector<std::string> lines;
    try {
        lines = report::ReportOnFile(pc.files, path, report::ReadDoomTwoFacts(pc.files, dataDirectory)).report.lines;
    } catch (const report::FactsError& error) {
        lines = {std::string("The report cannot be made: ") + error.what()};
    }
    ShowReportPages(pc, lines);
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
