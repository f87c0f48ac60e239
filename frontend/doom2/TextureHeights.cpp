/*
 * Parses the texture heights text line by line into one map per game, and looks a height up in
 * such a map. The first line that cannot be read ends the parse without a result, so a caller gets
 * all the lines or none.
 */
#include "frontend/doom2/TextureHeights.h"

#include <sstream>

namespace vorn::doom2 {

std::optional<int> TextureHeights::Of(const std::map<std::string, int>& heights, const std::string& name) {
    const auto found = heights.find(name);
    if (found == heights.end()) return std::nullopt;
    return found->second;
}

std::optional<TextureHeights> ParseTextureHeights(std::string_view text, std::string& wrong) {
    TextureHeights heights;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string game, name;
        int height = 0;
        std::string rest;
        // The read into `rest` has to fail: a fourth word, as in "doom NAME 128 x", makes the line
        // wrong.
        if (!(words >> game >> name >> height) || (words >> rest) || height < 0 || name.size() > 8 ||
            (game != "doom" && game != "doom2")) {
            wrong = line;
            return std::nullopt;
        }
        const bool doom = game == "doom";
        std::string& zero = doom ? heights.doomZero : heights.doomTwoZero;
        // Empty means this game has had no line yet, since a name read by >> has at least one
        // character.
        if (zero.empty()) zero = name;
        (doom ? heights.doom : heights.doomTwo).emplace(name, height);
    }
    return heights;
}

}  // namespace vorn::doom2
