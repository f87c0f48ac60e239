#include "frontend/report/ConversionReport.h"

#include "frontend/report/MapSlots.h"

#include <algorithm>

namespace vorn::report {

namespace {

// Words after `head`, wrapped to ReportWidth with later lines indented under the first word.
void AddWrapped(std::vector<std::string>& lines, const std::string& head, const std::vector<std::string>& words) {
    std::string line = head.empty() ? head : head + " ";
    const std::string indent(line.size(), ' ');
    bool first = true;
    for (const std::string& word : words) {
        if (!first && line.size() + 1 + word.size() > ReportWidth) {
            lines.push_back(line);
            line = indent;
            first = true;
        }
        line += (first ? "" : " ") + word;
        first = false;
    }
    lines.push_back(line);
}

void AddText(std::vector<std::string>& lines, const std::string& head, const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    AddWrapped(lines, head, words);
}

// A name as the report shows it: any byte that is no printable ASCII becomes "?".
std::string Shown(std::string name) {
    for (char& c : name) {
        if (c < 0x20 || c > 0x7E) c = '?';
    }
    return name;
}

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string EffectText(BossEffect effect, int tag) {
    const std::string tagged = " tagged " + std::to_string(tag);
    switch (effect) {
        case BossEffect::LowerFloor: return "lowers the floors" + tagged;
        case BossEffect::RaiseFloor: return "raises the floors" + tagged;
        case BossEffect::OpenDoor: return "opens the doors" + tagged;
        case BossEffect::Exit: return "ends the level";
    }
    return {};
}

// The same, said of sectors already named.
std::string EffectOnThem(BossEffect effect) {
    switch (effect) {
        case BossEffect::LowerFloor: return "lowers their floors";
        case BossEffect::RaiseFloor: return "raises their floors";
        case BossEffect::OpenDoor: return "opens them as doors";
        case BossEffect::Exit: return "ends the level";
    }
    return {};
}

int Count(const std::map<int, int>& counts, int key) {
    auto found = counts.find(key);
    return found != counts.end() ? found->second : 0;
}

struct Reader {
    const WadSurvey& survey;
    const DoomTwoFacts& facts;
    std::vector<std::optional<int>> slots;
    std::set<std::string> known;

    std::string Place(std::size_t k) const {
        const std::string marker = Shown(survey.maps[k].marker);
        if (!slots[k] || SlotName(*slots[k]) == marker) return marker;
        return SlotName(*slots[k]) + " (" + marker + ")";
    }
    // A line that exits, or a thing whose death ends the level.
    bool HasExitLine(const MapSurvey& map) const {
        return std::any_of(facts.exitSpecials.begin(), facts.exitSpecials.end(),
                           [&](int special) { return Count(map.lineSpecials, special) > 0; }) ||
               std::any_of(facts.levelEnders.begin(), facts.levelEnders.end(),
                           [&](int type) { return Count(map.thingTypes, type) > 0; });
    }
};

void AddMaps(const Reader& r, std::vector<std::string>& lines) {
    lines.push_back("Maps and the DOOM II slot each takes:");
    if (r.survey.maps.empty()) lines.push_back("  none");
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        const std::string marker = Shown(r.survey.maps[k].marker);
        std::string text = r.slots[k] ? SlotName(*r.slots[k]) : "none: DOOM II has no map of this name";
        lines.push_back("  " + marker + std::string(marker.size() < 8 ? 8 - marker.size() : 0, ' ') + " -> " + text);
    }
}

void AddMissingTextures(Reader& r, std::vector<std::string>& lines, ConversionReport& report) {
    lines.push_back("Wall textures DOOM II lacks:");
    bool any = false;
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        std::vector<std::string> missing;
        for (const std::string& name : r.survey.maps[k].textures) {
            if (!r.known.contains(name)) missing.push_back(Shown(name));
        }
        if (missing.empty()) continue;
        any = true;
        // A map the engine finds by no slot is never loaded, so it cannot stop it.
        if (r.slots[k]) report.engineStops = true;
        AddWrapped(lines, "  " + r.Place(k) + ":", missing);
    }
    if (!any) lines.push_back("  none");
}

void AddUnreachable(const Reader& r, std::vector<std::string>& lines, ConversionReport& report) {
    lines.push_back("Maps DOOM II cannot reach:");
    bool any = false;
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        const auto& slot = r.slots[k];
        std::string why;
        if (!slot) {
            why = "DOOM II never loads a map of this name";
        } else if (*slot > r.facts.lastWithMusic) {
            why = "no exit leads here, and warping here stops the engine (\"Bad music number\")";
            report.engineStops = true;
        } else if (*slot < r.facts.firstReached || *slot > r.facts.lastReached) {
            why = "no exit leads here; only a warp loads it";
        } else {
            continue;
        }
        any = true;
        AddText(lines, "  " + r.Place(k) + ":", why);
    }
    if (!any) lines.push_back("  none");
}

void AddBossDeaths(const Reader& r, std::vector<std::string>& lines) {
    lines.push_back("Boss deaths:");
    bool any = false;
    const bool doomForm = !IsDoomTwoForm(r.survey);
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.slots[k]) continue;
        const MapSurvey& map = r.survey.maps[k];
        const int slot = *r.slots[k];
        const std::string place = "  " + r.Place(k) + ":";
        bool endless = false;
        for (const BossAction& action : r.facts.doomBoss) {
            if (!doomForm || action.map != map.marker) continue;
            std::string text = "In DOOM the death of the last " + ThingName(r.facts, action.thingType) + " " +
                               EffectText(action.effect, action.tag) + "; DOOM II does not run it";
            if (action.effect == BossEffect::Exit && !r.HasExitLine(map)) {
                text += ", and no line exits: the level never ends";
                endless = true;
            }
            AddText(lines, place, text);
            any = true;
        }
        // A converted E2M8 or E3M8 no longer says where it came from; its boss and its lack of an exit still show.
        for (const BossAction& action : r.facts.doomBoss) {
            if (endless || action.effect != BossEffect::Exit || r.HasExitLine(map) ||
                Count(map.thingTypes, action.thingType) == 0) {
                continue;
            }
            AddText(lines, place, "no line exits, and the death of the last " + ThingName(r.facts, action.thingType) +
                                      " ends no level in DOOM II: the level never ends");
            endless = true;
            any = true;
        }
        std::set<int> tagsMoved;
        for (const BossAction& action : r.facts.slotBoss) {
            const int sectors = Count(map.sectorTags, action.tag);
            if (action.map != std::to_string(slot) || sectors == 0) continue;
            tagsMoved.insert(action.tag);
            const std::string what = Plural(sectors, "sector", "sectors") + " tagged " + std::to_string(action.tag);
            if (Count(map.thingTypes, action.thingType) > 0) {
                AddText(lines, place, what + ": DOOM II newly " + EffectOnThem(action.effect) + " when the last " +
                                          ThingName(r.facts, action.thingType) + " dies");
            } else {
                AddText(lines, place, what + ": DOOM II " + EffectOnThem(action.effect) + " when the last " +
                                          ThingName(r.facts, action.thingType) + " dies, and the map has none");
            }
            any = true;
        }
        for (const BossAction& action : r.facts.anyMapBoss) {
            const int sectors = Count(map.sectorTags, action.tag);
            if (sectors == 0 || Count(map.thingTypes, action.thingType) == 0) continue;
            tagsMoved.insert(action.tag);
            AddText(lines, place, Plural(sectors, "sector", "sectors") + " tagged " + std::to_string(action.tag) +
                                      ": DOOM II " + EffectOnThem(action.effect) + " when the last " +
                                      ThingName(r.facts, action.thingType) + " dies");
            any = true;
        }
        std::set<int> bossTags;
        for (const auto& action : r.facts.slotBoss) bossTags.insert(action.tag);
        for (int tag : bossTags) {
            const int sectors = Count(map.sectorTags, tag);
            if (sectors == 0 || tagsMoved.contains(tag)) continue;
            AddText(lines, place, Plural(sectors, "sector", "sectors") + " tagged " + std::to_string(tag) +
                                      ", which no boss death moves in DOOM II on " + SlotName(slot));
            any = true;
        }
    }
    if (!any) lines.push_back("  none");
}

void AddSecretExits(const Reader& r, std::vector<std::string>& lines) {
    lines.push_back("Secret exits:");
    bool any = false;
    for (std::size_t k = 0; k < r.survey.maps.size(); ++k) {
        if (!r.slots[k]) continue;
        int count = 0;
        for (int special : r.facts.secretExitSpecials) count += Count(r.survey.maps[k].lineSpecials, special);
        if (count == 0) continue;
        any = true;
        const std::string what = Plural(count, "secret exit line", "secret exit lines");
        auto leads = r.facts.secretLeads.find(*r.slots[k]);
        if (leads != r.facts.secretLeads.end()) {
            AddText(lines, "  " + r.Place(k) + ":", what + ", leading to " + SlotName(leads->second));
        } else {
            AddText(lines, "  " + r.Place(k) + ":", what + ": a normal exit in DOOM II");
        }
    }
    if (!any) lines.push_back("  none");
}

}  // namespace

ConversionReport BuildConversionReport(const WadSurvey& survey, const DoomTwoFacts& facts, std::string_view fileName) {
    Reader r{survey, facts, MapSlots(survey), survey.texture1 ? *survey.texture1 : facts.textures};
    if (survey.texture2) r.known.insert(survey.texture2->begin(), survey.texture2->end());
    ConversionReport report;
    auto& lines = report.lines;
    AddText(lines, "", "Conversion report for " + std::string(fileName) +
                           (IsDoomTwoForm(survey) ? " (DOOM II maps)" : " (DOOM maps, slots as VORNPWI renames them)"));
    AddMaps(r, lines);
    AddMissingTextures(r, lines, report);
    AddUnreachable(r, lines, report);
    AddBossDeaths(r, lines);
    AddSecretExits(r, lines);
    lines.push_back(report.engineStops ? "Something above will stop a DOOM II engine." : "Every map will load in DOOM II.");
    return report;
}

std::string UnreadableLine(std::string_view fileName, std::string_view why) {
    return std::string(fileName) + " cannot be read as a WAD: " + std::string(why);
}

}  // namespace vorn::report
