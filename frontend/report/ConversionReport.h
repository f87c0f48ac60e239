// The conversion report: what a DOOM II engine will make of each map of a
// WAD, as lines of text for standard output or the front-end's window.
#pragma once

#include "frontend/doom2/DoomTwoFacts.h"
#include "frontend/doom2/SafeText.h"
#include "frontend/report/WadSurvey.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn::report {

// The facts and the safe text the report is made with, by the names the
// front-end's windows call them.
using doom2::DoomTwoFacts;
using doom2::FactsError;
using doom2::ReadDoomTwoFacts;
using doom2::SafeText;

// Lines are kept within this many columns, to fit the report window.
inline constexpr std::size_t ReportWidth = 74;

// `text` after `head`, wrapped to ReportWidth, its continuations under the
// first word and always deeper than an entry: as every entry of the report.
void AddReportText(std::vector<std::string>& lines, const std::string& head, const std::string& text);

// The command that fills a PWAD's own texture lumps with DOOM II's.
inline constexpr std::string_view MergeCommand = "vornhalder --merge-textures IWAD PWAD";

struct ConversionReport {
    std::vector<std::string> lines;
    // Something will stop the engine on a map it can reach, or at start-up,
    // or no map of the file can be reached. Warnings and notes do not count.
    bool engineStops = false;
    // A DOOM file whose names DOOM II lacks, which VORNPWI's import replaces:
    // as the file stands they stop the engine.
    bool importNeeded = false;
    // The file is an IWAD, which VORNPWI refuses.
    bool refused = false;
    // The PWAD's own TEXTURE1/TEXTURE2/PNAMES lack DOOM II's textures that the
    // engine or the maps (after the import) look up: the texture merge fixes it.
    bool ownTexturesLackDoomTwo = false;
    // The PWAD's own PNAMES, without a texture lump of its own, renumbers
    // DOOM II's textures: the texture merge fixes that too.
    bool ownPnamesRenumbers = false;
    // The PWAD's own flats or sprites stand outside the engine's ranges, or
    // its own markers hide DOOM II's: the merge puts them in one range each.
    bool ownFlatsOutOfRange = false, ownSpritesOutOfRange = false;
    // Any: a stop the merge fixes.
    bool MergeFixes() const {
        return ownTexturesLackDoomTwo || ownPnamesRenumbers || ownFlatsOutOfRange || ownSpritesOutOfRange;
    }
    // Of those, one in the texture lumps (else the flats or sprites alone).
    bool MergeFixesTextures() const { return ownTexturesLackDoomTwo || ownPnamesRenumbers; }
};

// `fileName` is shown as it is given: the caller makes it safe to show.
ConversionReport BuildConversionReport(const WadSurvey& survey, const DoomTwoFacts& facts, std::string_view fileName);

// What DOOM did on the DOOM map `doomMarker`, now on `slot`, that DOOM II does not do.
std::vector<std::string> DoomBossLines(const DoomTwoFacts& facts, std::string_view doomMarker, int slot);

// The report of a file that cannot be read as a WAD: one line saying why.
std::string UnreadableLine(std::string_view fileName, std::string_view why);

// The report of a file whose TEXTURE1, TEXTURE2 or PNAMES the engine stops on
// as it reads them at start-up, before any map (a count past what it reads as
// a positive number, a patch index past PNAMES): one line saying why.
std::string StopsAtStartUpLine(std::string_view fileName, std::string_view why);

}  // namespace vorn::report
