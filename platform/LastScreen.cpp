// The last-screen report: fixed rows, so that any byte a row holds reads back.
#include "platform/LastScreen.h"

#include <algorithm>

namespace vorn::platform {

namespace {

constexpr std::size_t RecordLength = ScreenColumns + 2;

bool ShowsText(std::string_view row) {
    return std::any_of(row.begin(), row.end(), [](char c) { return c != ' ' && c != 0 && c != '\xFF'; });
}

}  // namespace

std::string LastScreenReport(const TextScreen& screen) {
    bool current = false;
    for (int row = 1; row <= ScreenRows && !current; ++row) current = ShowsText(screen.RowText(row));
    std::string report;
    for (int row = 1; row <= ScreenRows; ++row) {
        report += current ? screen.RowText(row) : screen.RowTextBeforeClear(row);
        report += "\r\n";
    }
    return report;
}

std::vector<std::string> ReadLastScreenReport(const std::string& report) {
    if (report.size() != RecordLength * ScreenRows) return {};
    std::vector<std::string> rows;
    for (int row = 0; row < ScreenRows; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * RecordLength;
        if (report.compare(at + ScreenColumns, 2, "\r\n") != 0) return {};
        rows.push_back(report.substr(at, ScreenColumns));
    }
    return rows;
}

}  // namespace vorn::platform
