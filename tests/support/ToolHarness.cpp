#include "support/ToolHarness.h"

#include "platform/Cp437.h"
#include "platform/scripted/Snapshot.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vorn::testing {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : previous(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "vorn-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot create scratch directory");
    path = name.data();
    fs::current_path(path);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code error;
    fs::current_path(previous, error);
    // Tests may leave read-only directories behind; make them removable first.
    for (auto it = fs::recursive_directory_iterator(path, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path, error);
}

std::string ReadWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

InDirectory::InDirectory(const fs::path& path) : previous(fs::current_path()) { fs::current_path(path); }

InDirectory::~InDirectory() {
    std::error_code error;
    fs::current_path(previous, error);
}

void ScratchDirectory::WriteFile(const std::string& name, std::string_view bytes) const {
    WriteWholeFile(path / name, bytes);
}

std::string ScratchDirectory::ReadFile(const std::string& name) const { return ReadWholeFile(path / name); }

bool ScratchDirectory::Exists(const std::string& name) const { return fs::exists(path / name); }

ToolRun::ToolRun(std::string_view script) : machine(script) {}

RunResult ToolRun::Run(const platform::ToolEntry& entry, std::vector<std::string> arguments) {
    // As the program's main does: the drive root comes from the settings.
    if (auto root = settings.Get("VORN_DRIVE_ROOT")) files.SetDriveRoot(*root);
    platform::Pc pc = machine.MakePc(std::move(arguments), files, settings);
    RunResult result;
    try {
        result.exitCode = platform::RunTool(pc, entry);
    } catch (const platform::ScriptExhausted&) {
        result.scriptRanOut = true;
    }
    return result;
}

std::string ToolRun::Row(int row) const {
    std::string text;
    for (int column = 1; column <= platform::ScreenColumns; ++column) {
        platform::AppendUtf8(text, platform::Cp437ToUnicode(machine.screen.CellAt(row, column).character));
    }
    return text;
}

fs::path SourcePath(const std::string& relative) { return fs::path(VORN_SOURCE_DIR) / relative; }

void ExpectScreenMatchesGolden(const platform::TextScreen& screen, const std::string& name) {
    const fs::path file = SourcePath("tests/golden/" + name + ".screen");
    const std::string actual = platform::ScreenSnapshot(screen);
    if (const char* update = std::getenv("VORN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << actual;
        return;
    }
    if (!fs::exists(file)) {
        ADD_FAILURE() << "no golden screen " << file << " (run with VORN_UPDATE_GOLDEN=1 to write it)\n" << actual;
        return;
    }
    const std::string expected = ReadWholeFile(file);
    if (expected == actual) return;

    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::stringstream stream(text);
        for (std::string line; std::getline(stream, line);) out.push_back(line);
        return out;
    };
    auto want = lines(expected);
    auto got = lines(actual);
    std::ostringstream report;
    report << "screen differs from " << name << ".screen:\n";
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        std::string w = i < want.size() ? want[i] : "<none>";
        std::string g = i < got.size() ? got[i] : "<none>";
        if (w == g) continue;
        const char* section = i < 25 ? "text" : i < 50 ? "fg" : i < 75 ? "bg" : "state";
        std::size_t row = i < 75 ? i % 25 + 1 : i - 74;
        report << section << " row " << row << "\n  want |" << w << "|\n  got  |" << g << "|\n";
    }
    ADD_FAILURE() << report.str();
}

}  // namespace vorn::testing
