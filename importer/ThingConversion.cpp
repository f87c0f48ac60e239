#include "importer/ThingConversion.h"

#include "frame/FramedWindow.h"
#include "frame/PositionedText.h"
#include "frame/Prompts.h"
#include "importer/LogLines.h"
#include "importer/MessageText.h"
#include "importer/ScreenText.h"
#include "platform/LineInput.h"
#include "wad/LittleEndian.h"
#include "wad/LumpRecords.h"
#include "wad/WadFormat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vorn::importer {

// Ordered by key.
constexpr std::array<ThingKind, ThingKindCount> ThingTable = {{
    {"&H0001", "PLAYER 1 START", NoReplacement},
    {"&H0002", "PLAYER 2 START", NoReplacement},
    {"&H0003", "PLAYER 3 START", NoReplacement},
    {"&H0004", "PLAYER 4 START", NoReplacement},
    {"&H0005", "BLUE KEYCARD", NoReplacement},
    {"&H0006", "YELLOW KEYCARD", NoReplacement},
    {"&H0007", "SPIDER DAEMON", NoReplacement},
    {"&H0008", "BACKPACK", NoReplacement},
    {"&H0009", "SERGEANT", 65},
    {"&H000A", "BLOODY MESS", NoReplacement},
    {"&H000B", "DEATHMATCH START", NoReplacement},
    {"&H000C", "BLOODY MESS", 81},
    {"&H000D", "RED KEYCARD", NoReplacement},
    {"&H000E", "TELEPORT LANDING", NoReplacement},
    {"&H000F", "DEAD PLAYER", NoReplacement},
    {"&H0010", "CYBER-DAEMON", NoReplacement},
    {"&H0011", "ENERGY CELL PACK", NoReplacement},
    {"&H0012", "DEAD FORMER HUMAN", NoReplacement},
    {"&H0013", "DEAN FORMER SERGEANT", NoReplacement},
    {"&H0014", "DEAD IMP", NoReplacement},
    {"&H0015", "DEAD DAEMON", NoReplacement},
    {"&H0016", "DEAD CACODAEMON", NoReplacement},
    {"&H0018", "POOL OF BLOOD", 79},
    {"&H0019", "IMPALED HUMAN", NoReplacement},
    {"&H001A", "TWITCHING IMPALED HUMAN", NoReplacement},
    {"&H001B", "SKULL ON POLE", NoReplacement},
    {"&H001C", "SKULL KABOB", NoReplacement},
    {"&H001D", "SKULLS/CANDLES", NoReplacement},
    {"&H001E", "TALL GREEN PILLAR", NoReplacement},
    {"&H001F", "SHORT GREEN PILLAR", NoReplacement},
    {"&H0020", "TALL RED PILLAR", NoReplacement},
    {"&H0021", "SHORT RED PILLAR", NoReplacement},
    {"&H0022", "CANDLE", NoReplacement},
    {"&H0023", "CANDELABRA", 85},
    {"&H0024", "GREEN PILLAR w/HEART", NoReplacement},
    {"&H0025", "RED PILLAR w/SKULL", NoReplacement},
    {"&H0026", "RED SKULL KEY", NoReplacement},
    {"&H0027", "YELLOW SKULL KEY", NoReplacement},
    {"&H0028", "BLUE SKULL KEY", NoReplacement},
    {"&H0029", "EYE IN SYMBOL", NoReplacement},
    {"&H002A", "FLAMING SKULL ROCK", NoReplacement},
    {"&H002B", "GRAY TREE", NoReplacement},
    {"&H002C", "TALL BLUE TORCH", NoReplacement},
    {"&H002D", "TALL GREEN TORCH", NoReplacement},
    {"&H002E", "TALL RED TORCH", NoReplacement},
    {"&H002F", "BROWN SCRUB", NoReplacement},
    {"&H0030", "TECHNO-COLUMN", NoReplacement},
    {"&H0031", "HANGING VICTIM", NoReplacement},
    {"&H0032", "HANGING VICTIM", 73},
    {"&H0033", "HANGING VICTIM", 74},
    {"&H0034", "HANGING VICTIM", 75},
    {"&H0035", "HANGING LEG", NoReplacement},
    {"&H0036", "BROWN TREE", NoReplacement},
    {"&H0037", "SHORT BLUE TORCH", NoReplacement},
    {"&H0038", "SHORT GREEN TORCH", NoReplacement},
    {"&H0039", "SHORT RED TORCH", NoReplacement},
    {"&H003A", "SPECTRE", 66},
    {"&H003B", "HANGING VICTIM", 76},
    {"&H003C", "HANGING VICTIM", 77},
    {"&H003D", "HANGING VICTIM", 78},
    {"&H003E", "HANGING LEG", NoReplacement},
    {"&H003F", "HANGING VICTIM", NoReplacement},
    {"&H07D1", "SHOTGUN", 82},
    {"&H07D2", "CHAINGUN", NoReplacement},
    {"&H07D3", "ROCKET LAUNCHER", NoReplacement},
    {"&H07D4", "PLASMA GUN", NoReplacement},
    {"&H07D5", "CHAINSAW", NoReplacement},
    {"&H07D6", "BFG9000", NoReplacement},
    {"&H07D7", "AMMO CLIP", NoReplacement},
    {"&H07D8", "4 SHELLS", NoReplacement},
    {"&H07DA", "1 ROCKET", NoReplacement},
    {"&H07DB", "STIMPACK", NoReplacement},
    {"&H07DC", "MEDIKIT", NoReplacement},
    {"&H07DD", "SOULSPHERE", 83},
    {"&H07DE", "HEALTH BONUS", NoReplacement},
    {"&H07DF", "ARMOR BONUS", NoReplacement},
    {"&H07E2", "GREEN ARMOR", NoReplacement},
    {"&H07E3", "BLUE ARMOR", NoReplacement},
    {"&H07E6", "INVULNERABILITY", NoReplacement},
    {"&H07E7", "BERSERK PACK", NoReplacement},
    {"&H07E8", "INVISIBILITY", NoReplacement},
    {"&H07E9", "RADIATION SUIT", NoReplacement},
    {"&H07EA", "COMPUTER MAP", NoReplacement},
    {"&H07EC", "FLOOR LAMP", 86},
    {"&H07F3", "BARREL", NoReplacement},
    {"&H07FD", "LITE GOGGLES", NoReplacement},
    {"&H07FE", "BOX OF ROCKETS", NoReplacement},
    {"&H07FF", "ENERGY CELL", NoReplacement},
    {"&H0800", "BOX OF AMMO", NoReplacement},
    {"&H0801", "BOX OF SHELLS", NoReplacement},
    {"&H0BB9", "IMP", NoReplacement},
    {"&H0BBA", "DEMON", 69},
    {"&H0BBB", "BARON OF HELL", 64},
    {"&H0BBC", "FORMER HUMAN", NoReplacement},
    {"&H0BBD", "CACODEMON", 71},
    {"&H0BBE", "LOST SOUL", NoReplacement},
}};

static_assert(std::is_sorted(ThingTable.begin(), ThingTable.end(),
                             [](const ThingKind& a, const ThingKind& b) { return a.key < b.key; }));

namespace {

// The number a key's four hex digits after "&H" stand for.
constexpr std::uint32_t KeyValue(std::string_view key) {
    std::uint32_t value = 0;
    for (char c : key.substr(2)) value = value * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    return value;
}

// The rows' types as numbers, in the rows' order.
constexpr auto ThingTypes = [] {
    std::array<std::uint32_t, ThingTable.size()> types{};
    for (std::size_t i = 0; i < ThingTable.size(); ++i) types[i] = KeyValue(ThingTable[i].key);
    return types;
}();

// The row of each of the 65,536 types a thing's two bytes can hold, or
// ThingTable.size() for a type outside the table: one load, since the pass
// asks for every thing of the PWAD.
constexpr auto RowOfType = [] {
    std::array<std::uint8_t, std::size_t{1} << 16> rows{};
    std::fill(rows.begin(), rows.end(), static_cast<std::uint8_t>(ThingTable.size()));
    for (std::size_t i = 0; i < ThingTypes.size(); ++i) rows[ThingTypes[i]] = static_cast<std::uint8_t>(i);
    return rows;
}();
static_assert(ThingTable.size() <= 0xFF);

std::size_t RowOf(std::uint32_t type) { return type < RowOfType.size() ? RowOfType[type] : ThingTable.size(); }

// How a thing of a row is shown: kept, kept though convertible (which leaves
// the change colour set), or converted (with FixedEnd); its code is
// row * ShownWays + the way.
enum ShownWay : std::uint16_t { Kept, KeptConvertible, Converted, ShownWays };

// The panel line for each row, and for a type outside the table (the last);
// and the facts of each line's row, and the run of it a thing shows, by its
// code, so that the panel builds a row's text only when the row is drawn.
struct CheckingLines {
    std::array<std::string, ThingTable.size() + 1> lines;
    std::array<RowFacts, ThingTable.size() + 1> kept;
    std::array<RowFacts, ThingTable.size() + 1> fixed;
    std::array<RowRun, (ThingTable.size() + 1) * ShownWays> runs;
};

// The line of row `facts.item`, then FixedEnd.
void TellThing(const RowFacts& facts, std::uint64_t, char* text) {
    const std::string& line = static_cast<const CheckingLines*>(facts.source)->lines[facts.item];
    std::memcpy(text, line.data(), line.size());
    std::memcpy(text + line.size(), FixedEnd.data(), FixedEnd.size());
}

const CheckingLines& Lines() {
    static const CheckingLines lines = [] {
        CheckingLines made;
        for (std::size_t i = 0; i <= ThingTable.size(); ++i) {
            made.lines[i] =
                std::string(CheckingThing).append(i < ThingTable.size() ? ThingTable[i].name : UnknownThing);
            const auto end = static_cast<std::uint8_t>(made.lines[i].size());
            // Told from the lines where they end up, in `lines`.
            made.kept[i] = {.tell = TellThing,
                            .source = &lines,
                            .item = static_cast<std::uint32_t>(i),
                            .partEnd = {end},
                            .colour = {ReportColour}};
            made.fixed[i] = made.kept[i];
            made.fixed[i].partEnd[1] = static_cast<std::uint8_t>(end + FixedEnd.size());
            made.fixed[i].colour[1] = ChangeColour;
            made.fixed[i].parts = 2;
            made.fixed[i].endsLine = true;
            made.kept[i] = made.kept[i].Counted();
            made.fixed[i] = made.fixed[i].Counted();
            // Runs of the facts where they end up.
            made.runs[i * ShownWays + Kept] = RowRun::Of(std::span(&lines.kept[i], 1));
            made.runs[i * ShownWays + KeptConvertible] = made.runs[i * ShownWays + Kept].Leaving(ChangeColour);
            made.runs[i * ShownWays + Converted] = RowRun::Of(std::span(&lines.fixed[i], 1));
        }
        return made;
    }();
    return lines;
}

// Prompt at row 17, column 20 in yellow, then the reply's numeric value.
double AskNumber(platform::Pc& pc, std::string_view prompt) {
    pc.screen.SetForeground(HeadingColour);
    frame::WriteAt(pc.screen, 17, 20, prompt);
    return frame::NumericValue(platform::ReadLineWithEcho(pc));
}

}  // namespace

std::optional<ThingKind> FindThingKind(std::string_view hexText) {
    auto it = std::lower_bound(ThingTable.begin(), ThingTable.end(), hexText,
                               [](const ThingKind& row, std::string_view key) { return row.key < key; });
    if (it == ThingTable.end() || it->key != hexText) return std::nullopt;
    return *it;
}

const ThingKind* FindThingKind(std::uint32_t type) {
    const std::size_t row = RowOf(type);
    return row < ThingTable.size() ? &ThingTable[row] : nullptr;
}

void ChooseThingConversion(platform::Pc& pc, ThingDialogue& dialogue) {
    auto& screen = pc.screen;
    frame::DrawFramedWindow(screen, 6, 18, 18, 62, "THING/MONSTER Conversion", FrameColour, WindowColour);
    screen.SetForeground(HeadingColour);
    frame::WriteAt(screen, 7, 20, "Select THING/MONSTERS Conversion...");
    static constexpr ChoiceLine Options[] = {
        {9, "1.", " Convert ODD numbered THINGS/MONSTERS."},
        {11, "2.", " Convert EVEN numbered THINGS/MONSTERS."},
        {13, "3.", " Convert EVERY OTHER THINGS/MONSTERS."},
        {15, "4.", " Bypass THING/MONSTER Conversion."},
    };
    WriteChoiceLines(screen, 20, Options);
    do {
        dialogue.choice = AskNumber(pc, "Select 1-4 >");
    } while (dialogue.choice < 1 || dialogue.choice > 4);
    if (dialogue.choice == 3) {
        do {
            dialogue.conversionIndex = AskNumber(pc, "Conversion index (1=ALL 2>=LESS) >");
        } while (dialogue.conversionIndex < 1);
    }
}

bool ConvertThings(LumpPass& pass, ThingDialogue& dialogue) {
    bool workChanged = false;
    const CheckingLines& lines = Lines();
    const ThingSelection selection = ThingSelection::Of(dialogue);
    // The counts are kept here and handed back however the pass ends: a
    // record's bytes could be anything to the compiler, so counts behind a
    // reference were stored and loaded again for every thing.
    ThingDialogue counts = dialogue;
    const struct HandBack {
        ThingDialogue& to;
        const ThingDialogue& from;
        ~HandBack() {
            to.lumpThingCount = from.lumpThingCount;
            to.runThingCount = from.runThingCount;
        }
    } handBack{dialogue, counts};
    const std::string& unknownLine = lines.lines[ThingTable.size()];
    constexpr std::uint16_t UnknownCode = ThingTable.size() * ShownWays + Kept;
    const auto noNumber = [](std::size_t) { return std::uint64_t{0}; };
    const auto runOf = [&](std::uint16_t code) -> const RowRun& { return lines.runs[code]; };
    std::vector<std::uint16_t> codes;
    ForEachShownBlock(pass, wad::ThingRecord::Size, [&](std::span<std::uint8_t> bytes, wad::RecordBlocks& blocks) {
        const std::size_t count = bytes.size() / wad::ThingRecord::Size;
        codes.resize(count);
        std::size_t unknown = 0;
        selection.WithRule([&](auto rule) {
            for (std::size_t i = 0; i < count; ++i) {
                std::uint8_t* type = bytes.data() + i * wad::ThingRecord::Size + wad::ThingRecord::Type.offset;
                const std::size_t row =
                    RowOfType[wad::DecodeLittleEndian(std::span<const std::uint8_t>(type, 2)) & 0xFFFF];
                std::uint16_t way = Kept;
                if (row == ThingTable.size()) {
                    ++unknown;
                } else if (const int replacement = ThingTable[row].replacement; replacement != NoReplacement) {
                    ++counts.lumpThingCount;
                    ++counts.runThingCount;
                    workChanged = true;
                    way = KeptConvertible;
                    if (selection.SelectedBy<decltype(rule)::value>(counts)) {
                        way = Converted;
                        type[0] = static_cast<std::uint8_t>(replacement);
                        type[1] = 0;
                        blocks.MarkChanged(i);
                    }
                }
                codes[i] = static_cast<std::uint16_t>(row * ShownWays + way);
            }
        });
        // Each unknown thing's line follows its row. Where no line can go
        // out before the last, so that none can fail between, the rows come
        // first; else each row up to a line is shown before it.
        const std::size_t lineBytes = unknownLine.size() + 2;
        if (unknown == 0 || pass.log.TakesWithoutWrite(unknown * lineBytes)) {
            pass.panel.ShowEach(codes, runOf, noNumber);
            for (std::size_t k = 0; k < unknown; ++k) pass.log.WriteLine(unknownLine);
            return;
        }
        std::size_t from = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (codes[i] != UnknownCode) continue;
            pass.panel.ShowEach(std::span(codes).subspan(from, i + 1 - from), runOf, noNumber);
            pass.LogFor(lineBytes).WriteLine(unknownLine);
            from = i + 1;
        }
        pass.panel.ShowEach(std::span(codes).subspan(from), runOf, noNumber);
    });
    return workChanged;
}

}  // namespace vorn::importer
