#include "monitor/analysis/held_records.h"

#include <algorithm>

namespace tolvan::monitor::analysis {

void DropHeldBefore(MonitorRows& rows, std::size_t& rowBase, std::size_t rowEnd,
                    std::vector<std::uint8_t>& bytes, std::size_t& byteBase, std::size_t byteEnd) {
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(byteEnd - byteBase));
    byteBase = byteEnd;
    const std::size_t dropRows = std::min(rowEnd - rowBase, rows.size());
    MonitorRows kept;
    kept.appendRows(rows, dropRows);
    rows = std::move(kept);
    rowBase += dropRows;
}

} // namespace tolvan::monitor::analysis
