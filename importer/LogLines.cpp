#include "importer/LogLines.h"

#include "importer/MapMarkers.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vorn::importer {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The part of `line` between `start` and `end`, when it has both.
std::optional<std::string_view> Between(std::string_view line, std::string_view start, std::string_view end) {
    if (line.size() < start.size() + end.size() || !line.starts_with(start) || !line.ends_with(end)) {
        return std::nullopt;
    }
    return line.substr(start.size(), line.size() - start.size() - end.size());
}

// The new name must be the one the importer gives its map number.
std::optional<LogLine> RenameLine(std::string_view line) {
    const auto rest = Between(line, RenameStart, RenameEnd);
    if (!rest) return std::nullopt;
    const std::size_t to = rest->rfind(RenameTo);
    if (to == std::string_view::npos || to == 0) return std::nullopt;
    const std::string_view newName = rest->substr(to + RenameTo.size());
    const std::size_t digits =
        static_cast<std::size_t>(std::find_if(newName.begin(), newName.end(), IsDigit) - newName.begin());
    if (digits == newName.size()) return std::nullopt;
    int number = 0;
    const char* const last = newName.data() + newName.size();
    const auto [end, error] = std::from_chars(newName.data() + digits, last, number);
    if (error != std::errc{} || end != last) return std::nullopt;
    if (MapMarkerName(static_cast<std::uint64_t>(number)) != newName) return std::nullopt;
    return LogLine{.kind = LogLine::Kind::MarkerRenamed,
                   .oldName = rest->substr(0, to),
                   .mapNumber = number,
                   .record = {},
                   .slot = 0};
}

std::optional<LogLine> ReplacementLine(std::string_view line) {
    auto rest = Between(line, ComparisonStart, FixedEnd);
    if (!rest) return std::nullopt;
    const auto digits = static_cast<std::size_t>(std::find_if_not(rest->begin(), rest->end(), IsDigit) - rest->begin());
    if (digits == 0) return std::nullopt;
    const std::string_view record = rest->substr(0, digits);
    rest->remove_prefix(digits);
    for (std::size_t s = 0; s < ComparisonSlot.size(); ++s) {
        if (rest->starts_with(ComparisonSlot[s])) {
            return LogLine{.kind = LogLine::Kind::TextureReplaced,
                           .oldName = rest->substr(ComparisonSlot[s].size()),
                           .mapNumber = 0,
                           .record = record,
                           .slot = static_cast<int>(s + 1)};
        }
    }
    return std::nullopt;
}

}  // namespace

LogLine ParseLogLine(std::string_view line) {
    if (auto renamed = RenameLine(line)) return *renamed;
    if (auto replaced = ReplacementLine(line)) return *replaced;
    if (line.starts_with(CheckingThing) && line.substr(CheckingThing.size()) == UnknownThing)
        return {.kind = LogLine::Kind::UnknownThing, .oldName = {}, .mapNumber = 0, .record = {}, .slot = 0};
    return {};
}

}  // namespace vorn::importer
