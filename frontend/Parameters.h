// What the front-end keeps in vornparm.dat, the parameter file it owns.
#pragma once

#include "platform/FileSystem.h"

namespace vorn::frontend {

// The modem choices the menu shows and passes to the generator.
struct FrontEndChoices {
    int port = 2;  // COM1-COM4
    int rate = 1;  // 1 9600, 2 14400, 3 38400, 4 57600
};

// Writes vornparm.dat with the front-end's defaults when there is none.
void EnsureParameterFile(platform::FileSystem& files);

// The choices stored in vornparm.dat; the defaults where the file is missing,
// unreadable, or holds values out of range.
FrontEndChoices ReadChoices(platform::FileSystem& files);

// Stores the choices, keeping every other field as it was.
void SaveChoices(platform::FileSystem& files, const FrontEndChoices& choices);

}  // namespace vorn::frontend
