// The thing dialogue and the thing pass: 17 DOOM thing types that get their
// DOOM II type, on the selection the user chooses.
#pragma once

#include "importer/LumpPass.h"
#include "platform/Pc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::importer {

struct ThingKind {
    std::string_view key;   // the type's hex text, "&H" and four digits
    std::string_view name;  // as the panel shows it
    int replacement;        // the DOOM II type, or NoReplacement
};

inline constexpr int NoReplacement = -1;

// 96 rows, ordered by key.
inline constexpr std::array<ThingKind, 96> ThingTable = {{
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

// The row whose key is `hexText`, or none for a type outside the table.
std::optional<ThingKind> FindThingKind(std::string_view hexText);
// The row of thing type `type`, the number whose hex text is the row's key.
const ThingKind* FindThingKind(std::uint32_t type);

// The thing dialogue's answers and the counters of convertible things that
// choices 1 to 3 select by.
struct ThingDialogue {
    double choice = 0;           // 1 odd, 2 even, 3 every conversionIndex-th, 4 none
    double conversionIndex = 0;
    std::uint64_t lumpThingCount = 0;  // convertible things so far in this lump
    std::uint64_t runThingCount = 0;   // and since the last one choice 3 converted
};

// Whether the convertible thing just counted is converted: by the parity of
// lumpThingCount for choices 1 and 2; for choice 3 when runThingCount has
// reached conversionIndex, which starts runThingCount again from 0.
bool ThingSelected(ThingDialogue& dialogue);

// The dialogue in its own window: sets choice (1 to 4) and, for choice 3,
// conversionIndex (at least 1). Replies out of range are asked for again.
void ChooseThingConversion(platform::Pc& pc, ThingDialogue& dialogue);

// Converts the entry's THINGS lump by the choice made: every thing is named on
// the panel, unknown types are logged. Returns whether the work copy counts as
// changed: any convertible thing met, converted or not.
bool ConvertThings(LumpPass& pass, ThingDialogue& dialogue);

}  // namespace vorn::importer
