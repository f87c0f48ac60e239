#include "frontend/ImportReport.h"

#include "frame/FramedWindow.h"
#include "frontend/Colours.h"
#include "frontend/report/ReportCommand.h"
#include "importer/ImportLog.h"
#include "platform/LineInput.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace vorn::frontend {

namespace {

constexpr const char* Title = "Conversion Report";
constexpr int PageTop = 2, PageLeft = 1, PageBottom = 23, PageRight = 80;
constexpr int TextRow = PageTop + 1, TextColumn = PageLeft + 2;
constexpr int PageRows = PageBottom - PageTop - 2;  // the last inner row holds the key help
constexpr std::size_t TextWidth = PageRight - PageLeft - 4;  // a blank before the right edge

// The log as it stands: VORNPWI creates it afresh for every import it begins.
std::optional<std::filesystem::file_time_type> LogStamp(platform::FileSystem& files) {
    std::error_code error;
    auto stamp = std::filesystem::last_write_time(files.SuiteName(importer::LogFileName), error);
    if (error) return std::nullopt;
    return stamp;
}

std::string AskConvertedFile(platform::Pc& pc) {
    auto& screen = pc.screen;
    screen.SetColour(ScreenColour, ScreenBackground);
    screen.Clear();
    screen.WriteLine("VORNHALDER Front-End v1.1");
    screen.WriteLine("The conversion report: what DOOM II will make of the converted PWAD.");
    frame::DrawFramedWindow(screen, 5, 10, 10, 70, Title, FrameColour, WindowColour);
    screen.SetColour(HeadingColour, WindowColour);
    screen.MoveCursor(6, 12);
    screen.WriteText("Enter Drive, Path and Full Name of the converted PWAD:");
    screen.SetColour(TextColour, WindowColour);
    screen.MoveCursor(7, 12);
    screen.WriteText("[ENTER] alone goes back to the menu.");
    screen.SetColour(EntryColour, ScreenBackground);
    screen.MoveCursor(8, 12);
    screen.WriteText(std::string(56, ' '));
    screen.MoveCursor(8, 12);
    return platform::ReadLineWithEcho(pc);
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

ToolOutcome ImportWithReport(platform::Pc& pc, const std::string& dataDirectory,
                             const std::function<ToolOutcome()>& runImporter) {
    const auto before = LogStamp(pc.files);
    ToolOutcome status = runImporter();
    const auto after = LogStamp(pc.files);
    if (!after || after == before) return status;
    const std::string path = AskConvertedFile(pc);
    if (path.empty()) return status;
    std::vector<std::string> lines;
    try {
        lines = report::ReportOnFile(pc.files, path, report::ReadDoomTwoFacts(pc.files, dataDirectory)).report.lines;
    } catch (const report::FactsError& error) {
        lines = {std::string("The report cannot be made: ") + error.what()};
    }
    ShowReportPages(pc, lines);
    return status;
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
