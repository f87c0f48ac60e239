// Fuzz target: a whole import (method 3, every other convertible thing) of
// any bytes as the user's PWAD, with the shipped vornpwi.dat, on the virtual
// clock. It must end, and a run that ends in the fatal report leaves the
// user's file as it was.
#include "importer/Importer.h"
#include "platform/ProgramEnd.h"
#include "platform/scripted/ScriptedMachine.h"

#include "FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string table = ReadWhole(VORN_SOURCE_DIR "/data/vornpwi.dat");
    if (table.empty()) std::abort();
    vorn::fuzz::EnterScratchDirectory("import");
    std::ofstream("vornpwi.dat", std::ios::binary) << table;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    const std::string wad(reinterpret_cast<const char*>(data), size);
    std::filesystem::remove("vornwork.wad");
    {
        std::ofstream out("USER.WAD", std::ios::binary | std::ios::trunc);
        out << wad;
    }
    // The last Enter answers the path prompt again after a trapped failure.
    platform::ScriptedMachine machine("USER.WAD<Enter>3<Enter>3<Enter>2<Enter><Enter>k");
    platform::FileSystem files;
    platform::Settings settings;
    platform::Pc pc = machine.MakePc({"VORNRUN"}, files, settings);
    int code = 0;
    try {
        code = platform::RunTool(pc, importer::RunImporter);
    } catch (const platform::ScriptExhausted&) {
        __builtin_trap();  // every path of the dialogue is answered above
    }
    if (code != 0 && code != 1) __builtin_trap();
    if (code == 1 && ReadWhole("USER.WAD") != wad) __builtin_trap();
    return 0;
}
