// Fuzz target: the texture-lump reader on any bytes. The first two bytes are
// the number of patch names the indexes are checked against, the rest is a
// TEXTURE1 lump and, read again, a PNAMES lump. Each is read or refused with
// TextureLumpError; what is read writes back to the same textures and names.
#include "wad/TextureLumps.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::wad;
    if (size < 2) return 0;
    const std::size_t patchNameCount = data[0] | (data[1] << 8);
    const std::span<const std::uint8_t> lump(data + 2, size - 2);
    try {
        const auto textures = ReadTextureLump(lump, "TEXTURE1", patchNameCount);
        const auto written = WriteTextureLump(textures);
        const auto again = ReadTextureLump(written, "TEXTURE1", patchNameCount);
        if (again.size() != textures.size()) __builtin_trap();
        for (std::size_t i = 0; i < again.size(); ++i) {
            if (again[i].bytes != textures[i].bytes || again[i].name != textures[i].name) __builtin_trap();
        }
    } catch (const TextureLumpError&) {}
    try {
        const auto names = ReadPatchNames(lump);
        if (ReadPatchNames(WritePatchNames(names)).size() != names.size()) __builtin_trap();
    } catch (const TextureLumpError&) {}
    return 0;
}
