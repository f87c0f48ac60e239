// The test harness: a scratch directory to run in, a scripted run of a tool's
// main routine, and the golden-screen compare.
#pragma once

#include "platform/FileSystem.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/scripted/ScriptedMachine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorn::testing {

// A whole file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);
// Writes `bytes` as the whole file; throws when it cannot.
void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

// Makes `path` the current directory while it lives.
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& path);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path previous;
};

// Creates a fresh directory, makes it the current one, and removes it again.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path; }
    void WriteFile(const std::string& name, std::string_view bytes) const;
    std::string ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::filesystem::path path;
    std::filesystem::path previous;
};

struct RunResult {
    int exitCode = -1;
    bool scriptRanOut = false;
};

// One scripted machine and the files it sees. Settings may be filled before Run;
// VORN_DRIVE_ROOT among them becomes the files' drive root, as in the programs.
class ToolRun {
public:
    explicit ToolRun(std::string_view script = {});

    RunResult Run(const platform::ToolEntry& entry, std::vector<std::string> arguments);

    platform::ScriptedMachine machine;
    platform::Settings settings;
    platform::FileSystem files;
    const platform::TextScreen& Screen() const { return machine.screen; }
    // The characters of one screen row as UTF-8, trailing blanks kept.
    std::string Row(int row) const;
};

// Compares the screen with tests/golden/<name>.screen; with VORN_UPDATE_GOLDEN=1
// in the environment the file is written instead. A mismatch names only the
// lines that differ.
void ExpectScreenMatchesGolden(const platform::TextScreen& screen, const std::string& name);

// A file of the source tree, by its path relative to the top.
std::filesystem::path SourcePath(const std::string& relative);

}  // namespace vorn::testing
