#include "importer/SidedefConversion.h"

#include "importer/MessageText.h"
#include "importer/wad/LumpRecords.h"
#include "importer/wad/WadFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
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

// A name of at most 8 bytes as its 8-byte field, without building a string.
std::string_view PaddedName(const std::string& name, std::array<char, wad::NameLength>& field) {
    field.fill('\0');
    std::copy_n(name.begin(), std::min(name.size(), field.size()), field.begin());
    return {field.data(), field.size()};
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

void ConvertSidedefTextures(ImportState& state, MessagePanel& panel, const SubstitutionTable& table,
                            const CurrentEntry& entry) {
    auto& screen = state.pc.screen;
    const bool protect = ProtectsSupportedTextures(state.methodText);
    // A map names few textures many times over: each distinct name is run
    // through the table once per lump, keyed by its 8 upper-cased bytes.
    std::unordered_map<std::uint64_t, SubstitutionRun> runs;
    MessageText line;
    wad::ForEachLumpRecord(
        state.sourceFile, state.workFile, entry.lumpOffset, entry.lumpSize, wad::SidedefRecord::Size,
        [&](std::span<std::uint8_t> record, std::uint64_t offset) {
            // Decide.
            std::array<const SubstitutionRun*, 3> slotRun{};
            for (std::size_t s = 0; s < slotRun.size(); ++s) {
                const auto bytes = wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]);
                std::array<char, wad::NameLength> upper;
                for (std::size_t i = 0; i < upper.size(); ++i) upper[i] = UpperCaseLetter(static_cast<char>(bytes[i]));
                std::uint64_t key;
                std::memcpy(&key, upper.data(), sizeof key);
                auto found = runs.find(key);
                if (found == runs.end()) {
                    if (runs.size() >= MaxRememberedNames) runs.clear();
                    found = runs.emplace(key, ApplySubstitutions(table, protect, std::string(upper.data(), upper.size())))
                                .first;
                }
                slotRun[s] = &found->second;
            }
            // Show.
            screen.SetForeground(ReportColour);
            bool recordChanged = false;
            for (std::size_t s = 0; s < slotRun.size(); ++s) {
                for (const SubstitutionMatch& match : slotRun[s]->matches) {
                    const TextureSubstitution& substitution = table.entries[match.entryNumber - 1];
                    line.Clear()
                        .Add(" Comparing Textures")
                        .AddNumber(static_cast<std::int64_t>(offset + 1))
                        .AddNumber(static_cast<std::int64_t>(s + 1))
                        .Add("= ")
                        .Add(substitution.oldName);
                    panel.Show(line.View());
                    if (match.outcome == SubstitutionOutcome::Protected) {
                        panel.AppendLine("...OK");
                        continue;
                    }
                    screen.SetForeground(ChangeColour);
                    recordChanged = true;
                    state.workChanged = true;
                    if (match.outcome == SubstitutionOutcome::Unchanged) {
                        panel.AppendLine("...UNCHANGED");
                    } else {
                        std::array<char, wad::NameLength> field;
                        panel.Append("...");
                        panel.AppendLine(PaddedName(substitution.newName, field));
                        state.log.WriteLine(line.View(), "...FIXED");
                    }
                    screen.SetForeground(ReportColour);
                }
            }
            // Write.
            if (!recordChanged) return false;
            for (std::size_t s = 0; s < slotRun.size(); ++s) {
                auto bytes = wad::FieldBytes(record, wad::SidedefRecord::TextureSlots[s]);
                std::copy(slotRun[s]->slotName.begin(), slotRun[s]->slotName.end(), bytes.begin());
            }
            return true;
        });
}

}  // namespace vorn::importer
