// Fuzz target: the merge of a small DOOM II IWAD into any bytes. A refusal
// leaves the PWAD as it was; anything else leaves a WAD whose directory fits
// the file; a merge that ends with the engine loading changes nothing when it
// runs again; and no temporary or lock is left behind. Never a crash or a hang.
#include "frontend/merge/TextureMerge.h"
#include "tools/fuzz/FuzzScratch.h"
#include "wad/WadDirectory.h"
#include "wad/WadWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace vorn;

void Add(wad::WadWriter& iwad, std::string_view name, const std::string& bytes) {
    iwad.Append(wad::PaddedName(name),
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int k = 0; k < bytes; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
    return out;
}

std::string Name8(std::string_view name) {
    std::string out(name);
    out.resize(8, '\0');
    return out;
}

// One texture on one patch: enough of an IWAD for the merge to accept it.
std::string SmallIwad() {
    std::string texture = Name8("STARTAN3") + Le(0, 4) + Le(64, 2) + Le(128, 2) + Le(0, 4) + Le(1, 2) + Le(0, 2) +
                          Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(0, 2);
    const std::string texture1 = Le(1, 4) + Le(8, 4) + texture;
    const std::string pnames = Le(1, 4) + Name8("WALL00_1");
    wad::WadWriter iwad(std::string(12, '\0'));
    Add(iwad, "MAP01", "");
    Add(iwad, "THINGS", std::string(10, '\0'));
    Add(iwad, "PNAMES", pnames);
    Add(iwad, "TEXTURE1", texture1);
    Add(iwad, "WALL00_1", std::string(40, '\1'));
    Add(iwad, "F_START", "");
    Add(iwad, "FLOOR4_8", std::string(4096, '\2'));
    Add(iwad, "F_END", "");
    Add(iwad, "S_START", "");
    Add(iwad, "PLAYA0", std::string(40, '\3'));
    Add(iwad, "S_END", "");
    return std::move(iwad).Finished("IWAD");
}

std::string Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const char* path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool OnlyTheTwoFiles() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != "FUZZ.WAD" && name != "IWAD.WAD") return false;
    }
    return true;
}

bool FitsItsFile(platform::FileSystem& files) {
    try {
        const platform::BinaryFile file = files.OpenBinary("FUZZ.WAD", platform::BinaryAccess::Read);
        wad::ReadWadDirectory(file);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool entered = (fuzz::EnterScratchDirectory("MergeFuzz"), true);
    (void)entered;
    static const std::string iwad = SmallIwad();
    {
        std::ofstream out("IWAD.WAD", std::ios::binary | std::ios::trunc);
        out << iwad;
    }
    Write("FUZZ.WAD", data, size);
    const std::string before(reinterpret_cast<const char*>(data), size);
    merge::MergeResult result;
    {
        platform::FileSystem files;
        result = merge::MergeTextures(files, VORN_SOURCE_DIR "/data", "IWAD.WAD", "FUZZ.WAD");
    }
    if (!OnlyTheTwoFiles()) __builtin_trap();
    const std::string after = Read("FUZZ.WAD");
    if (result.status == merge::MergeRefused) {
        if (after != before) __builtin_trap();
        return 0;
    }
    platform::FileSystem files;
    if (after != before && !FitsItsFile(files)) __builtin_trap();
    if (result.status == merge::EngineLoads) {
        platform::FileSystem again;
        const merge::MergeResult second = merge::MergeTextures(again, VORN_SOURCE_DIR "/data", "IWAD.WAD", "FUZZ.WAD");
        if (second.status != merge::EngineLoads || Read("FUZZ.WAD") != after) __builtin_trap();
    }
    return 0;
}
