// The command line that plays a converted PWAD: the DOOM II engine found on
// this machine, the IWAD, the PWAD and the first map's slot.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorn::play {

// The engines looked for, in this order, on PATH and in /usr/games.
inline const std::vector<std::string> KnownEngines = {"chocolate-doom", "crispy-doom", "dsda-doom"};

// The first of `engines` found on `path` (a PATH value) or, with
// `andGames`, in /usr/games: as its name when PATH finds it and as its full
// path otherwise; empty when none is there.
std::string FindEngine(const std::string& path, const std::vector<std::string>& engines = KnownEngines,
                       bool andGames = true);

// The program to start for `engine` as FindEngine gave it: a name alone is
// looked for on `path`; empty when it is not there.
std::string EngineProgram(const std::string& engine, const std::string& path);

// The engine's arguments of the line: -iwad, -file and -warp.
std::vector<std::string> PlayArguments(const std::string& iwad, const std::string& pwad, std::optional<int> slot);

// The lowest slot the engine finds one of the WAD's maps by (MAP01 ... in any
// letter case, as the engine looks names up); none when it has none, when it
// is a DOOM PWAD still to be imported, or when it cannot be read.
std::optional<int> FirstMapSlot(const std::string& wadPath);

// How DOOM II comes to play the WAD: as it stands (its maps found by their
// slots, or no maps at all, which adds to the IWAD's); once imported (maps in
// DOOM's form, ExMy, which DOOM II finds only once the importer has renamed
// them); or never (maps but none found by a slot, or DOOM markers in lower
// case, which the importer refuses).
enum class WayToPlay { Plays, ImportFirst, NeverReached };
struct PlayPlan {
    WayToPlay way = WayToPlay::Plays;
    std::optional<int> firstSlot;  // FirstMapSlot's
};
PlayPlan PlanToPlay(const std::string& wadPath);

// "ENGINE -iwad IWAD -file PWAD -warp N", each word quoted for a shell where
// it needs it. Without an engine: "DOOM-II-ENGINE"; without an IWAD:
// "DOOM2.WAD"; without a slot: no -warp.
std::string PlayLine(const std::string& engine, const std::string& iwad, const std::string& pwad,
                     std::optional<int> slot);

std::string ShellQuoted(const std::string& word);

}  // namespace vorn::play
