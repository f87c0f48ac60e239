// What a whole VORNPWI run shares: the dialogue's paths and method, the three
// open files, whether the work copy changed, the map counter and the last
// number text, which the dispatcher alone sees; a lump's pass gets only its
// LumpPass. Each step of the import keeps its own part in its own header:
// the message panel, the thing dialogue, the current directory entry.
#pragma once

#include "importer/ImportLog.h"
#include "platform/FileSystem.h"
#include "platform/Pc.h"
#include "platform/Writeback.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::importer {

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
    // The work copy on its way to the disk while the passes run, where it will replace the PWAD itself.
    std::optional<platform::BackgroundWriteback> workWriteback;
    // The PWAD's file as resolved when it was first opened: the one replaced at the end.
    platform::ReplacementTarget replacement;
    ImportLog log;

    bool workChanged = false;
    std::uint64_t mapCounter = 0;
};

// Closes the files that are open, clears the screen in the current colours and
// ends the program with exit code 0.
[[noreturn]] void QuitImporter(ImportState& state);

}  // namespace vorn::importer
