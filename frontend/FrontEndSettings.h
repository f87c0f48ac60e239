// What the front-end keeps of its own in the DOOM directory, apart from
// vornparm.dat, whose fields the checker rewrites: one "NAME=VALUE" a line.
#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace vorn::frontend {

inline constexpr const char* FrontEndSettingsFileName = "vornhald.ini";

struct FrontEndSettings {
    // An import keeps the player's original beside the converted PWAD.
    bool keepOriginals = true;
    // The player's DOOM II IWAD, for the report, the merge offer and the
    // play line; empty: none chosen yet.
    std::string iwad;
};

// The settings in the file; the defaults for what is missing, unreadable or
// not understood.
FrontEndSettings ReadFrontEndSettings(platform::FileSystem& files);

// The IWAD kept in the settings while that file is there, else the one
// given to KeepIwadForThisRun while that file is there; else empty.
std::string KeptIwadPath(platform::FileSystem& files);

// The IWAD the player gave in this run, where the settings could not keep it
// (a settings file another user owns, say): the report, the merge offer and
// the play line take it until the run ends. Empty forgets it.
void KeepIwadForThisRun(const std::string& iwad);

// Stores the settings, keeping every line of the file it does not own.
void SaveFrontEndSettings(platform::FileSystem& files, const FrontEndSettings& settings);

}  // namespace vorn::frontend
