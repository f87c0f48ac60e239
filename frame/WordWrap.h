// Text wrapped at word boundaries into lines of a given width, as the
// suite's paged reports lay out their entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::frame {

// "a, b and c" of the items, as the suite's counts list them.
std::string ListedWithAnd(const std::vector<std::string>& items);

// The words of `text`, split at its blanks; runs of blanks make no empty words.
std::vector<std::string> Words(std::string_view text);

// `words` after `head` and a blank (no blank when `head` is empty), one blank
// between words, as lines of at most `width` columns: a word that would run
// past `width` begins a new line of `indent` blanks. A word is broken only
// at blanks of its own, when it would not fit on a line of `indent` blanks
// and itself; the first one after the head or an indent stays on its line
// however long it is. The lines are added to `lines`.
void AddWrapped(std::vector<std::string>& lines, std::string_view head, const std::vector<std::string>& words,
                std::size_t width, std::size_t indent);

}  // namespace vorn::frame
