// The lines of the import log, vornimpt.log: the texts the importer writes
// there and the menu's report window reads back, kept in one place so that
// the writer and the reader cannot drift apart.
#pragma once

#include <array>
#include <string_view>

namespace vorn::importer {

// A map marker renamed: RenameStart, the first four bytes of its old name,
// RenameTo, its new name, RenameEnd (" Updating  E1M1 to MAP01...").
inline constexpr std::string_view RenameStart = " Updating  ";
inline constexpr std::string_view RenameTo = " to ";
inline constexpr std::string_view RenameEnd = "...";

// A wall texture slot replaced: ComparisonStart, the sidedef record's number,
// the slot's part (upper, lower, middle), the old name of the table entry that
// replaced it, FixedEnd (" Comparing Textures 13 1= COMPUTE...FIXED"). The
// panel's comparison rows begin the same way, and the panel's rows of a thing
// or floor converted end with FixedEnd too.
inline constexpr std::string_view ComparisonStart = " Comparing Textures ";
inline constexpr std::array<std::string_view, 3> ComparisonSlot = {" 1= ", " 2= ", " 3= "};
inline constexpr std::string_view FixedEnd = "...FIXED";

// A thing of no known type: CheckingThing and UnknownThing. The panel shows
// the same line for every thing, with its name in place of UnknownThing.
inline constexpr std::string_view CheckingThing = " Checking Thing = ";
inline constexpr std::string_view UnknownThing = "UNKNOWN";

// What one line of the log (without its line end) says.
struct LogLine {
    enum class Kind { Other, MarkerRenamed, TextureReplaced, UnknownThing };
    Kind kind = Kind::Other;
    // MarkerRenamed: the first four bytes of the old marker; TextureReplaced:
    // the table entry's old name. A view into the line.
    std::string_view oldName;
    // MarkerRenamed: the new marker's map number, 1 for MAP01.
    int mapNumber = 0;
    // TextureReplaced: the record's number as written (its digits, a view
    // into the line) and the slot, 1 to 3; the lines of one slot's entries
    // follow one another.
    std::string_view record;
    int slot = 0;
};

// The line as the importer writes one of the kinds above; Other for every
// other line.
LogLine ParseLogLine(std::string_view line);

}  // namespace vorn::importer
