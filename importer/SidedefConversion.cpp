#include "importer/SidedefConversion.h"

#include "importer/MessagePanel.h"
#include "importer/wad/LumpRecords.h"
#include "importer/wad/WadFormat.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace vorn::importer {

namespace {

constexpr int ReportColour = 11;
constexpr int ChangeColour = 4;
// Bounds the memory a lump of ever new names could take.
constexpr std::size_t MaxRememberedNames = 4096;

std::string PaddedName(const std::string& name) {
    std::string padded = name;
    padded.resize(wad::NameLength, '\0');
    return padded;
}

}  // namespace

bool ProtectsSupportedTextures(std::string_view methodText) { return methodText != "3"; }

SubstitutionRun ApplySubstitutions(const SubstitutionTable& table, bool protectSupported, std::string slotName) {
    SubstitutionRun run;
    std::size_t next = 0;  // entries below this have had their turn
    for (bool again = true; again;) {
        again = false;
        const auto& list = table.candidates[static_cast<std::uint8_t>(slotName[0])];
        for (auto it = std::lower_bound(list.begin(), list.end(), next); it != list.end(); ++it) {
            const std::size_t k = *it;
            const TextureSubstitution& entry = table.entries[k];
            if (!slotName.starts_with(entry.oldName)) continue;
            next = k + 1;
            if (protectSupported && table.oldNameSupported[k]) {
                run.matches.push_back({k + 1, SubstitutionOutcome::Protected});
                continue;
            }
            if (entry.newName.empty()) {
                run.matches.push_back({k + 1, SubstitutionOutcome::Unchanged});
                continue;
            }
            const char firstByte = slotName[0];
            slotName = PaddedName(entry.newName);
            run.matches.push_back({k + 1, SubstitutionOutcome::Replaced});
            // A new first byte brings other entries into reach.
            if (slotName[0] != firstByte) {
                again = true;
                break;
            }
        }
    }
    run.slotName = std::move(slotName);
    return run;
}

void ConvertSidedefTextures(ImportState& state) {
    auto& screen = state.pc.screen;
    const bool protect = ProtectsSupportedTextures(state.methodText);
    const SubstitutionTable& table = state.substitutions;
    // A map names few textures many times over: each distinct name is run
    // through the table once per lump.
    std::unordered_map<std::string, SubstitutionRun> runs;
    wad::ForEachLumpRecord(
        state.sourceFile, state.workFile, state.entry.lumpOffset, state.entry.lumpSize, wad::SidedefRecord::Size,
        [&](std::span<std::uint8_t> record, std::uint64_t offset) {
            screen.SetForeground(ReportColour);
            bool recordChanged = false;
            std::array<std::string, 3> slotName;
            for (std::size_t s = 0; s < slotName.size(); ++s) {
                auto bytes = wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]);
                const std::string name = UpperCaseLetters(std::string(bytes.begin(), bytes.end()));
                auto found = runs.find(name);
                if (found == runs.end()) {
                    if (runs.size() >= MaxRememberedNames) runs.clear();
                    found = runs.emplace(name, ApplySubstitutions(table, protect, name)).first;
                }
                const SubstitutionRun& run = found->second;
                slotName[s] = run.slotName;
                const std::string position = NumberText(static_cast<std::int64_t>(offset + 1)) +
                                             NumberText(static_cast<std::int64_t>(s + 1)) + "= ";
                for (const SubstitutionMatch& match : run.matches) {
                    const TextureSubstitution& entry = table.entries[match.entryNumber - 1];
                    const std::string line = " Comparing Textures" + position + entry.oldName;
                    ShowPanelMessage(state, line);
                    if (match.outcome == SubstitutionOutcome::Protected) {
                        screen.WriteLine("...OK");
                        continue;
                    }
                    screen.SetForeground(ChangeColour);
                    recordChanged = true;
                    state.workChanged = true;
                    if (match.outcome == SubstitutionOutcome::Unchanged) {
                        screen.WriteLine("...UNCHANGED");
                    } else {
                        screen.WriteText("...");
                        screen.WriteLine(PaddedName(entry.newName));
                        WriteLogLine(state, line + "...FIXED");
                    }
                    screen.SetForeground(ReportColour);
                }
            }
            if (!recordChanged) return false;
            for (std::size_t s = 0; s < slotName.size(); ++s) {
                auto bytes = wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]);
                std::copy(slotName[s].begin(), slotName[s].end(), bytes.begin());
            }
            return true;
        });
}

}  // namespace vorn::importer
