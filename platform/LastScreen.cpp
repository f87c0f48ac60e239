// The last-screen report: fixed rows, so that any byte a row holds reads back.
#include "platform/LastScreen.h"

namespace vorn::platform {

namespace {

constexpr std::size_t RecordLength = ScreenColumns + 2;
constexpr std::string_view ReplacedLabel = "Replaced ";

}  // namespace

std::string LastScreenReport(const TextScreen& screen, const std::vector<std::string>& replacedFiles) {
    const bool current = screen.ShowsText();
    std::string report;
    for (int row = 1; row <= ScreenRows; ++row) {
        report += current ? screen.RowText(row) : screen.RowTextBeforeClear(row);
        report += "\r\n";
    }
    for (const std::string& path : replacedFiles) {
        if (path.find_first_of("\r\n") != std::string::npos) continue;
        report += std::string(ReplacedLabel) + path + "\r\n";
    }
    return report;
}

LastScreenReportData ReadLastScreenReport(const std::string& report) {
    const std::size_t screenLength = RecordLength * ScreenRows;
    if (report.size() < screenLength) return {};
    LastScreenReportData data;
    for (int row = 0; row < ScreenRows; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * RecordLength;
        if (report.compare(at + ScreenColumns, 2, "\r\n") != 0) return {};
        data.rows.push_back(report.substr(at, ScreenColumns));
    }
    std::size_t at = screenLength;
    while (at < report.size()) {
        const std::size_t end = report.find("\r\n", at);
        if (end == std::string::npos) return {};
        const std::string_view line(report.data() + at, end - at);
        if (!line.starts_with(ReplacedLabel)) return {};
        data.replacedFiles.emplace_back(line.substr(ReplacedLabel.size()));
        at = end + 2;
    }
    return data;
}

}  // namespace vorn::platform
