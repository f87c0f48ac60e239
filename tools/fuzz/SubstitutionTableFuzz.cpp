// Fuzz target: the vornpwi.dat loader on any bytes. It loads a table whose
// names fit their fields, or ends with the fatal report; never anything else.
#include "importer/SubstitutionData.h"
#include "platform/DosError.h"
#include "platform/ProgramEnd.h"
#include "platform/scripted/ScriptedMachine.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn;
    platform::ScriptedMachine machine("k");
    platform::FileSystem files;
    platform::Settings settings;
    platform::Pc pc = machine.MakePc({}, files, settings);
    platform::TextInput input(std::string(reinterpret_cast<const char*>(data), size));
    importer::SubstitutionTable table;
    bool loaded = false;
    const int code = platform::RunTool(pc, [&](platform::Pc&) {
        importer::FillSubstitutionTable(input, table);
        loaded = true;
    });
    if (!loaded) {
        if (code != 1) __builtin_trap();
        return 0;
    }
    if (code != 0) __builtin_trap();
    for (std::size_t k = 0; k < importer::SubstitutionCount; ++k) {
        const auto& entry = table.entries[k];
        if (entry.newName.size() > 8) __builtin_trap();
        if (entry.oldName.find('\0') != std::string::npos || entry.newName.find('\0') != std::string::npos) {
            __builtin_trap();
        }
        if (table.oldNameSupported[k] != importer::IsSupportedTexture(entry.oldName)) __builtin_trap();
        // Every entry is a candidate for the names its oldName can begin.
        const int first = entry.oldName.empty() ? 'A' : static_cast<std::uint8_t>(entry.oldName[0]);
        bool listed = false;
        for (auto candidate : table.candidates[first]) listed |= candidate == k;
        if (!listed) __builtin_trap();
    }
    return 0;
}
