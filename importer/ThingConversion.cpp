#include "importer/ThingConversion.h"

#include "frame/FramedWindow.h"
#include "frame/Prompts.h"
#include "importer/MessagePanel.h"
#include "importer/ScreenText.h"
#include "importer/wad/LittleEndian.h"
#include "importer/wad/LumpRecords.h"
#include "importer/wad/WadFormat.h"
#include "platform/LineInput.h"

#include <string>

namespace vorn::importer {

namespace {

constexpr int ReportColour = 11;
constexpr int ChangeColour = 4;
constexpr std::string_view UnknownThing = "UNKNOWN";

// Prompt at row 17, column 20 in yellow, then the reply's numeric value.
double AskNumber(ImportState& state, std::string_view prompt) {
    auto& screen = state.pc.screen;
    screen.SetForeground(HeadingColour);
    WriteAt(screen, 17, 20, prompt);
    return frame::NumericValue(platform::ReadLineWithEcho(state.pc));
}

bool ThingSelected(ImportState& state) {
    if (state.thingChoice == 1) return state.lumpThingCount % 2 == 1;
    if (state.thingChoice == 2) return state.lumpThingCount % 2 == 0;
    if (state.thingChoice == 3) {
        if (static_cast<double>(state.runThingCount) != state.conversionIndex) return false;
        state.runThingCount = 0;
        return true;
    }
    return false;
}

}  // namespace

std::optional<ThingKind> FindThingKind(std::string_view hexText) {
    auto it = std::lower_bound(ThingTable.begin(), ThingTable.end(), hexText,
                               [](const ThingKind& row, std::string_view key) { return row.key < key; });
    if (it == ThingTable.end() || it->key != hexText) return std::nullopt;
    return *it;
}

void ChooseThingConversion(ImportState& state) {
    auto& screen = state.pc.screen;
    frame::DrawFramedWindow(screen, 6, 18, 18, 62, "THING/MONSTER Conversion", 15, WindowColour);
    screen.SetForeground(HeadingColour);
    WriteAt(screen, 7, 20, "Select THING/MONSTERS Conversion...");
    static constexpr ChoiceLine Options[] = {
        {9, "1.", " Convert ODD numbered THINGS/MONSTERS."},
        {11, "2.", " Convert EVEN numbered THINGS/MONSTERS."},
        {13, "3.", " Convert EVERY OTHER THINGS/MONSTERS."},
        {15, "4.", " Bypass THING/MONSTER Conversion."},
    };
    WriteChoiceLines(screen, 20, Options);
    do {
        state.thingChoice = AskNumber(state, "Select 1-4 >");
    } while (state.thingChoice < 1 || state.thingChoice > 4);
    if (state.thingChoice == 3) {
        do {
            state.conversionIndex = AskNumber(state, "Conversion index (1=ALL 2>=LESS) >");
        } while (state.conversionIndex < 1);
    }
}

void ConvertThings(ImportState& state) {
    auto& screen = state.pc.screen;
    wad::ForEachLumpRecord(
        state.sourceFile, state.workFile, state.entry.lumpOffset, state.entry.lumpSize, wad::ThingRecord::Size,
        [&](std::span<std::uint8_t> record, std::uint64_t) {
            screen.SetForeground(ReportColour);
            wad::DecodeLittleEndian(wad::FieldBytes(record, wad::ThingRecord::Type), state.lastHexText);
            const std::optional<ThingKind> kind = FindThingKind(state.lastHexText);
            const std::string line = " Checking Thing = " + std::string(kind ? kind->name : UnknownThing);
            ShowPanelMessage(state, line);
            if (!kind) WriteLogLine(state, line);
            if (!kind || kind->replacement == NoReplacement) return false;

            ++state.lumpThingCount;
            ++state.runThingCount;
            const bool converted = ThingSelected(state);
            state.workChanged = true;
            screen.SetForeground(ChangeColour);
            if (!converted) return false;
            auto type = wad::FieldBytes(record, wad::ThingRecord::Type);
            type[0] = static_cast<std::uint8_t>(kind->replacement);
            type[1] = 0;
            screen.WriteLine("...FIXED");
            return true;
        });
}

}  // namespace vorn::importer
