#include "importer/HeldRecords.h"

#include <span>

namespace vorn::importer {

void HeldRecords::Show(MessagePanel& panel, const SlotOutcomes& outcomes) {
    if (records == 0) return;
    // The last rows, gathered from the newest record back.
    std::array<MessagePanel::NumberedRow, PanelRows> rowsShown;
    const std::size_t wanted = std::min<std::uint64_t>(rows, PanelRows);
    std::size_t filled = 0;
    for (std::uint32_t k = 0; k < kept && filled < wanted; ++k) {
        const Record& record = last[(newest + PanelRows - k) % PanelRows];
        for (std::size_t s = record.slot.size(); s-- > 0 && filled < wanted;) {
            const auto slotRows = outcomes.Rows(*record.slot[s]);
            for (std::size_t i = slotRows.size(); i-- > 0 && filled < wanted;) {
                rowsShown[wanted - ++filled] = {slotRows[i], record.number, record.digits};
            }
        }
    }
    panel.ShowHeldRows(rows, parts, std::span(rowsShown.data(), wanted));
    records = 0;
    rows = 0;
    parts = 0;
    kept = 0;
}

}  // namespace vorn::importer
