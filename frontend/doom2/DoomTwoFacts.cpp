/*
 * Turns the shipped text lists into one DoomTwoFacts value and answers lookups on it.
 * ReadDoomTwoFacts loads each list as one text and passes it to the parsers, which work on text
 * alone and touch no file. The parsers split their text with Lines, so the lists share one rule
 * for blank lines and remarks. A list that cannot be read, or a line of the wrong form, leaves as
 * FactsError, and the half-filled facts are dropped with it.
 */
#include "frontend/doom2/DoomTwoFacts.h"

#include "platform/DosError.h"
#include "platform/UpperCase.h"

#include <algorithm>
#include <sstream>

namespace vorn::doom2 {

namespace {

// The carriage return goes before the empty test, so a blank line of a CRLF file is skipped too. A
// '#' marks a remark only as the first character; spaces stay part of the line.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        lines.push_back(line);
    }
    return lines;
}

// The words match in lower case only; `line` serves just the message.
BossEffect EffectNamed(const std::string& word, const std::string& line) {
    if (word == "lower-floor") return BossEffect::LowerFloor;
    if (word == "raise-floor") return BossEffect::RaiseFloor;
    if (word == "open-door") return BossEffect::OpenDoor;
    if (word == "exit") return BossEffect::Exit;
    throw FactsError("unknown boss action in: " + line);
}

// The map is read as text, so "E1M8" and "7" both fit. A short line raises here, not through the
// caller's `ok`.
BossAction ReadBoss(std::istringstream& words, const std::string& line) {
    BossAction action;
    std::string effect;
    if (!(words >> action.map >> action.tag >> action.thingType >> effect)) throw FactsError("short line: " + line);
    action.effect = EffectNamed(effect, line);
    return action;
}

// Joins the lines again with "\n" for Lines to split, and puts the path into the error's words.
std::string ReadLines(platform::FileSystem& files, const std::string& path) {
    try {
        platform::TextInput input = files.ReadTextFile(path);
        std::string text;
        while (!input.AtEnd()) text += input.ReadLine() + "\n";
        return text;
    } catch (const platform::DosError& error) {
        throw FactsError("cannot read " + path + ": " + error.what());
    }
}

}  // namespace

DoomTwoFacts ParseDoomTwoFacts(std::string_view texturesText, std::string_view mapsText, std::string_view flatsText,
                               std::string_view patchesText) {
    DoomTwoFacts facts;
    for (const std::string& name : Lines(texturesText)) {
        // The vector keeps position and duplicates, the set serves lookups; both hold the same
        // upper-case spelling.
        facts.textureOrder.push_back(platform::UpperCaseLetters(name));
        facts.textures.insert(facts.textureOrder.back());
    }
    for (const std::string& name : Lines(flatsText)) facts.flats.insert(platform::UpperCaseLetters(name));
    for (const std::string& name : Lines(patchesText)) facts.patches.insert(platform::UpperCaseLetters(name));
    for (const std::string& line : Lines(mapsText)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Several branches store their value before `ok` is tested below. That does no harm, since
        // the throw discards `facts`.
        bool ok = true;
        if (key == "reached") {
            ok = static_cast<bool>(words >> facts.firstReached >> facts.lastReached);
        } else if (key == "music") {
            ok = static_cast<bool>(words >> facts.lastWithMusic);
        } else if (key == "exit" || key == "secret-exit") {
            int special = 0;
            ok = static_cast<bool>(words >> special);
            facts.exitSpecials.insert(special);
            // A secret exit goes into both sets, so exitSpecials alone covers each line special
            // that ends the level.
            if (key == "secret-exit") facts.secretExitSpecials.insert(special);
        } else if (key == "ends-level") {
            int type = 0;
            ok = static_cast<bool>(words >> type);
            facts.levelEnders.insert(type);
        } else if (key == "secret-leads") {
            int from = 0, to = 0;
            ok = static_cast<bool>(words >> from >> to);
            facts.secretLeads[from] = to;
        } else if (key == "thing") {
            int type = 0;
            std::string name;
            // The name is the rest of the line after the gap, so it may hold spaces. With nothing
            // after the number getline fails, and the line counts as short.
            ok = static_cast<bool>(words >> type) && static_cast<bool>(std::getline(words >> std::ws, name));
            facts.thingNames[type] = name;
        } else if (key == "spawns") {
            std::pair<int, int> types;
            ok = static_cast<bool>(words >> types.first >> types.second);
            facts.spawnedTypes.push_back(types);
        } else if (key == "boss") {
            facts.slotBoss.push_back(ReadBoss(words, line));
        } else if (key == "anymap") {
            BossAction action;
            std::string effect;
            ok = static_cast<bool>(words >> action.tag >> action.thingType >> effect);
            // Looked up only after a full read; otherwise an empty word would be reported as an
            // unknown action instead of a short line. `map` stays empty here.
            if (ok) action.effect = EffectNamed(effect, line);
            facts.anyMapBoss.push_back(action);
        } else if (key == "exit-sector") {
            int special = 0;
            ok = static_cast<bool>(words >> special);
            facts.exitSectorSpecials.insert(special);
        } else if (key == "switch" || key == "animation" || key == "flat-animation") {
            std::pair<std::string, std::string> names;
            ok = static_cast<bool>(words >> names.first >> names.second);
            (key == "switch"      ? facts.switches
             : key == "animation" ? facts.animations
                                  : facts.flatAnimations)
                .push_back(names);
        } else if (key == "sky-always") {
            std::string name;
            ok = static_cast<bool>(words >> name);
            facts.skyAlways.push_back(name);
        } else if (key == "sky") {
            SkyRule rule;
            ok = static_cast<bool>(words >> rule.first >> rule.last >> rule.texture);
            facts.skies.push_back(rule);
        } else if (key == "doom-boss") {
            facts.doomBoss.push_back(ReadBoss(words, line));
        } else {
            throw FactsError("unknown fact: " + line);
        }
        if (!ok) throw FactsError("short line: " + line);
    }
    // Textures and flats must not be empty; an empty patch list passes.
    if (facts.textures.empty()) throw FactsError("no DOOM II texture names");
    if (facts.flats.empty()) throw FactsError("no DOOM II flat names");
    return facts;
}

std::set<std::string> ParseSpriteFrames(std::string_view text) {
    std::set<std::string> frames;
    for (const std::string& line : Lines(text)) {
        std::istringstream words(line);
        std::string sprite, letters, more;
        // Exactly two words, the first of four characters. "POSS ABC" gives POSSA, POSSB and
        // POSSC; "POSS abc" is refused, as 'a' lies beyond ']'.
        const bool ok = words >> sprite >> letters && !(words >> more) && sprite.size() == 4 &&
                        std::ranges::all_of(letters, [](char c) { return c >= 'A' && c <= ']'; });
        if (!ok) throw FactsError("not a sprite and its frames: " + line);
        for (const char frame : letters) frames.insert(platform::UpperCaseLetters(sprite) + frame);
    }
    if (frames.empty()) throw FactsError("no DOOM II sprite frames");
    return frames;
}

DoomTwoFacts ReadDoomTwoFacts(platform::FileSystem& files, const std::string& dataDirectory) {
    // The language leaves open in which order the four reads below run as arguments, so with two
    // files missing either may be the one named.
    auto read = [&](std::string_view name) { return ReadLines(files, dataDirectory + "/" + std::string(name)); };
    DoomTwoFacts facts =
        ParseDoomTwoFacts(read(TexturesFileName), read(MapsFileName), read(FlatsFileName), read(PatchesFileName));
    facts.spriteFrames = ParseSpriteFrames(read(SpritesFileName));
    const std::string tablePath = dataDirectory + "/" + importer::SubstitutionFileName;
    try {
        // Filled while still mutable, then shared as const: copies of the facts point at one table
        // that none of them can change through this pointer.
        auto table = std::make_shared<importer::SubstitutionTable>();
        platform::TextInput input = files.ReadTextFile(tablePath);
        importer::FillSubstitutionTable(input, *table);
        facts.substitutions = std::move(table);
    } catch (const std::runtime_error& error) {
        throw FactsError("cannot read " + tablePath + ": " + error.what());
    }
    std::string wrong;
    auto heights = ParseTextureHeights(read(TextureHeightsFileName), wrong);
    if (!heights) throw FactsError("unreadable texture height: " + wrong);
    facts.heights = std::move(*heights);
    return facts;
}

// Both ends of a range count: with the pair 5, 40 type 40 is known and 41 is not. Types of 0 and
// below are known whatever the list says.
bool DoomTwoFacts::KnowsThingType(int type) const {
    // Without a list of types nothing is judged.
    if (type < 1 || spawnedTypes.empty()) return true;
    return std::any_of(spawnedTypes.begin(), spawnedTypes.end(),
                       [&](const std::pair<int, int>& types) { return type >= types.first && type <= types.second; });
}

// A type without a name still gets a text, such as "thing 9999".
std::string ThingName(const DoomTwoFacts& facts, int type) {
    auto found = facts.thingNames.find(type);
    return found != facts.thingNames.end() ? found->second : "thing " + std::to_string(type);
}

}  // namespace vorn::doom2
