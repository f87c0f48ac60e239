// The texture merge offered after an import from the menu, for a PWAD whose
// own texture lumps would stop DOOM II at start-up: one question, the IWAD's
// path with a default, the merge, then the report again.
#pragma once

#include "frontend/ToolOutcome.h"
#include "platform/Pc.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::frontend {

// Where a DOOM II IWAD is looked for when the current directory has no
// DOOM2.WAD: Debian's places for doom2.wad, then for freedoom2.wad.
inline const std::vector<std::string> DebianIwadPlaces = {
    "/usr/share/games/doom/doom2.wad", "/usr/share/doom/doom2.wad", "/usr/share/games/doom/freedoom2.wad",
    "/usr/share/doom/freedoom2.wad"};

// DOOM2.WAD in the current directory (in any letter case), else the first of
// `places` that exists; empty when there is none.
std::string DefaultIwadPath(const platform::FileSystem& files,
                            const std::vector<std::string>& places = DebianIwadPlaces);

// What of a PWAD's own lumps stops DOOM II and the merge mends: the offer
// says which, since own flats or sprites stop the engine only as it draws them.
enum class MergeMends { Nothing, Textures, FlatsOrSprites };

// What the report on the importer's converted file found: what the merge
// mends, and whether the report ends in a stop.
struct ImportVerdict {
    MergeMends mends = MergeMends::Nothing;
    bool stops = false;
};

// The player's IWAD: the one kept in the front-end's settings while that file
// is there, else DefaultIwadPath.
std::string PlayersIwadPath(platform::FileSystem& files, const std::vector<std::string>& places = DebianIwadPlaces);

// Keeps `iwad` as the player's in the front-end's settings when it is a
// DOOM II IWAD; else the settings stay as they are.
void KeepPlayersIwad(platform::FileSystem& files, const std::string& iwad);

// Asks whether to merge DOOM II's textures into the importer's file (Y or N,
// ESC is N); on Y asks for the IWAD, ENTER taking the default shown, again
// while the path names no file, ESC giving up; merges, shows how the merge
// went until ENTER, and shows the file's report again, whose verdict it
// returns; none when nothing was merged.
std::optional<ImportVerdict> OfferTextureMergeFor(platform::Pc& pc, const std::string& dataDirectory,
                                                  const ToolOutcome& importer,
                                                  const std::vector<std::string>& iwadPlaces = DebianIwadPlaces,
                                                  MergeMends mends = MergeMends::Textures);

// The same offer for a PWAD the importer refused because it is made for
// DOOM II already, when its report names the merge as the fix; after the
// merge, that file's report again. Nothing is shown when the merge fixes nothing.
void OfferTextureMergeForRefused(platform::Pc& pc, const std::string& dataDirectory, const std::string& refusedPath,
                                 const std::vector<std::string>& iwadPlaces = DebianIwadPlaces);

// When the report on the importer's converted file ended in a stop (after any
// merge: `verdict` is the last report's), the outcome's last words say so in
// one line, with what would fix it, in place of the importer's "Conversion
// complete!"; else they stay.
void SayReportVerdict(const ImportVerdict& verdict, ToolOutcome& importer);

}  // namespace vorn::frontend
