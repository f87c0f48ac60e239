// The suite's read-only data files (the substitution table, the help file):
// in the current directory first, so that a folder's own copy wins, then in
// the installed data directory, so that an installed tool works in any folder.
#pragma once

#include "platform/Pc.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// The setting that names the installed data directory; RunProgram fills it in
// from the program's own place when the environment leaves it unset.
inline constexpr const char* DataDirectorySetting = "VORN_DATA_DIR";

// Where the suite's data files are: `setting` when set, else share/vornhalder
// beside the programs' bin directory; for the programs of the build tree,
// which have none, the source tree they were built from.
std::string FindDataDirectory(const std::string& programDirectory, const std::string& setting);

// The path at which to open the data file `bareName`: the current directory's
// file of that name (ignoring letter case), else the data directory's. When
// neither holds it, the bare name, whose opening then fails with the tool's own error,
// and a note naming the file and where it was looked for is kept for standard
// error (TakeDataFileNotes).
std::string DataFilePath(Pc& pc, std::string_view bareName);

// The notes kept since the last call, oldest first; the program prints them
// once the terminal is restored.
std::vector<std::string> TakeDataFileNotes();

// Keeps another note for standard error, printed with those.
void KeepNoteForStandardError(std::string note);

}  // namespace vorn::platform
