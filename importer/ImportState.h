// The one import state of a VORNPWI run: the dialogue's answers, the three
// open files, the counters and the current directory entry. The driver owns
// it; every other importer routine works on it.
#pragma once

#include "frame/UpperCase.h"

#include "importer/SubstitutionData.h"
#include "platform/FileSystem.h"
#include "platform/Pc.h"

#include <cstdint>
#include <string>

namespace vorn::importer {

// The directory entry being dispatched.
struct CurrentEntry {
    std::uint64_t entryPosition = 0;  // file offset of the entry's 16 bytes
    std::uint32_t lumpOffset = 0;
    std::uint32_t lumpSize = 0;
    std::string lumpName;          // the 8 name bytes as stored, NULs included
    std::string offsetField;       // the entry's first 4 bytes as stored
    std::string sizeField;         // and the next 4
};

struct ImportState {
    explicit ImportState(platform::Pc& pc) : pc(pc) {}

    platform::Pc& pc;

    // What the screens show: the path as typed, upper-cased once the method
    // is chosen. Linux names are case-sensitive, so the files are
    // opened at openSourcePath and openWorkPath, which keep the typed case.
    std::string sourcePath;
    std::string workPath;
    std::string openSourcePath;
    std::string openWorkPath;

    std::string methodText;
    double methodValue = 0;

    platform::BinaryFile sourceFile;
    platform::BinaryFile workFile;
    platform::TextOutput logFile;

    bool workChanged = false;
    std::uint64_t mapCounter = 0;
    std::string lastHexText;

    double thingChoice = 0;
    double conversionIndex = 0;
    std::uint64_t lumpThingCount = 0;
    std::uint64_t runThingCount = 0;

    int panelRow = 0;
    CurrentEntry entry;

    SubstitutionTable substitutions;
};

// The files of the current directory, under the names they are opened by.
inline constexpr const char* WorkFileName = "vornwork.wad";
inline constexpr const char* LogFileName = "vornimpt.log";
inline constexpr const char* SubstitutionFileName = "vornpwi.dat";

// Closes the files that are open, clears the screen in the current colours and
// ends the program with exit code 0.
[[noreturn]] void QuitImporter(ImportState& state);

using frame::UpperCaseLetters;

}  // namespace vorn::importer
