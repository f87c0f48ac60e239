// The last-screen report: fixed rows, so that any byte a row holds reads back.
#include "platform/LastScreen.h"

namespace vorn::platform {

namespace {

constexpr std::size_t RecordLength = ScreenColumns + 2;
constexpr std::string_view ReplacedLabel = "Replaced ", KeptLabel = "Kept ", RefusedLabel = "Refused ";

void AddLines(std::string& report, std::string_view label, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (path.find_first_of("\r\n") != std::string::npos) continue;
        report += std::string(label) + path + "\r\n";
    }
}

// The list a line of the report adds to, by its label; none for a line of no known label.
std::vector<std::string>* ListFor(ReportedFiles& files, std::string_view& line) {
    for (const auto& [label, list] : {std::pair{ReplacedLabel, &files.replaced}, std::pair{KeptLabel, &files.kept},
                                      std::pair{RefusedLabel, &files.refused}}) {
        if (!line.starts_with(label)) continue;
        line.remove_prefix(label.size());
        return list;
    }
    return nullptr;
}

}  // namespace

ReportedFiles ReportedFilesOf(const FileSystem& files) {
    return {files.ReplacedFiles(), files.KeptOriginals(), files.RefusedFiles()};
}

std::string LastScreenReport(const TextScreen& screen, const ReportedFiles& files) {
    const bool current = screen.ShowsText();
    std::string report;
    for (int row = 1; row <= ScreenRows; ++row) {
        report += current ? screen.RowText(row) : screen.RowTextBeforeClear(row);
        report += "\r\n";
    }
    AddLines(report, ReplacedLabel, files.replaced);
    AddLines(report, KeptLabel, files.kept);
    AddLines(report, RefusedLabel, files.refused);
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
        std::string_view line(report.data() + at, end - at);
        std::vector<std::string>* list = ListFor(data.files, line);
        if (list == nullptr) return {};
        list->emplace_back(line);
        at = end + 2;
    }
    return data;
}

}  // namespace vorn::platform
