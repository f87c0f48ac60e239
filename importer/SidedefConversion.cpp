#include "importer/SidedefConversion.h"

#include "importer/MessagePanel.h"
#include "importer/wad/LumpRecords.h"
#include "importer/wad/WadFormat.h"

#include <algorithm>
#include <array>

namespace vorn::importer {

namespace {

constexpr int ReportColour = 11;
constexpr int ChangeColour = 4;

}  // namespace

bool ProtectsSupportedTextures(std::string_view methodText) { return methodText != "3"; }

void ApplySubstitutions(const SubstitutionTable& table, bool protectSupported, std::string& slotName,
                        const SubstitutionReport& report) {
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
                report(k + 1, SubstitutionOutcome::Protected);
                continue;
            }
            if (entry.newName.empty()) {
                report(k + 1, SubstitutionOutcome::Unchanged);
                continue;
            }
            const char firstByte = slotName[0];
            slotName = entry.newName;
            slotName.resize(wad::NameLength, '\0');
            report(k + 1, SubstitutionOutcome::Replaced);
            // A new first byte brings other entries into reach.
            if (slotName[0] != firstByte) {
                again = true;
                break;
            }
        }
    }
}

void ConvertSidedefTextures(ImportState& state) {
    auto& screen = state.pc.screen;
    const bool protect = ProtectsSupportedTextures(state.methodText);
    wad::ForEachLumpRecord(
        state.sourceFile, state.workFile, state.entry.lumpOffset, state.entry.lumpSize, wad::SidedefRecord::Size,
        [&](std::span<std::uint8_t> record, std::uint64_t offset) {
            screen.SetForeground(ReportColour);
            std::array<std::string, 3> slotName;
            for (std::size_t s = 0; s < slotName.size(); ++s) {
                auto bytes = wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]);
                slotName[s] = UpperCaseLetters(std::string(bytes.begin(), bytes.end()));
            }
            bool recordChanged = false;
            for (std::size_t s = 0; s < slotName.size(); ++s) {
                const std::string position = NumberText(static_cast<std::int64_t>(offset + 1)) +
                                             NumberText(static_cast<std::int64_t>(s + 1)) + "= ";
                ApplySubstitutions(state.substitutions, protect, slotName[s],
                                   [&](std::size_t entryNumber, SubstitutionOutcome outcome) {
                                       const std::string line = " Comparing Textures" + position +
                                                                state.substitutions.entries[entryNumber - 1].oldName;
                                       ShowPanelMessage(state, line);
                                       if (outcome == SubstitutionOutcome::Protected) {
                                           screen.WriteLine("...OK");
                                           return;
                                       }
                                       screen.SetForeground(ChangeColour);
                                       recordChanged = true;
                                       state.workChanged = true;
                                       if (outcome == SubstitutionOutcome::Unchanged) {
                                           screen.WriteLine("...UNCHANGED");
                                       } else {
                                           screen.WriteText("...");
                                           screen.WriteLine(slotName[s]);
                                           WriteLogLine(state, line + "...FIXED");
                                       }
                                       screen.SetForeground(ReportColour);
                                   });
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
