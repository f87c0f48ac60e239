// The WADs of a download, taken out of its archive (zip, 7-Zip, RAR, tar and
// its compressions, LHA, cabinet, a single gzip, bzip2 or xz file: what
// libarchive reads) and put beside it with the text files that came with
// them, so that each is imported as any other PWAD.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn::archive {

// What one archive may hold. Past any of these the archive is refused as a
// bomb, and nothing of it is left on the disk.
struct ArchiveLimits {
    std::uint64_t members = 10000;           // entries of any kind
    std::uint64_t memberBytes = 1ull << 30;  // one file taken out
    std::uint64_t totalBytes = 2ull << 30;   // all files taken out
    std::uint64_t ratio = 100;               // bytes out for each byte read ...
    std::uint64_t ratioFloor = 16ull << 20;  // ... once this much is out
};

struct TakenOut {
    std::string member;  // its name in the archive, made safe to show
    std::string path;    // where it was put: beside the archive, never over a file that was there
    bool wad = false;    // false: a text file that came with the WADs
};

struct Extraction {
    bool archive = false;  // false: the file is no archive libarchive reads
    std::string refusal;   // why nothing was taken out; empty when it went well
    std::vector<TakenOut> files;
};

// True when the first bytes of `path` are those of an archive (a WAD never is).
bool LooksLikeArchive(const std::string& path);

// Takes every WAD (a name ending ".wad", in any case) and every ".txt" file of
// the archive at `path` out, beside it. Each goes under its own name without
// the archive's folders, or, where that name is taken, under the first free
// "NAME-2.EXT", "NAME-3.EXT" ...; nothing is ever overwritten. The whole
// archive is refused, with nothing taken out, when a member's name is absolute
// or climbs out with "..", when a member it would take is a link or a device,
// when it breaks a limit, or when it cannot be read. `stop` is asked between
// blocks: when it says true, what was begun is removed and the refusal says so.
Extraction TakeOutWads(const std::string& path, const ArchiveLimits& limits = {},
                       const std::function<bool()>& stop = {});

}  // namespace vorn::archive
