#include "monitor/analysis/shown_lines.h"

namespace tolvan::monitor::analysis {

std::optional<std::vector<FoldLine>> ShownLines(const RowMeanings& meanings, const ShownView& view) {
    const RecordingAnalysis* mdb = meanings.mdb();
    if (view.everyRow() || mdb == nullptr) {
        return std::nullopt;
    }
    const bool filtered = view.filter.address || view.filter.command || view.filter.findingsOnly;
    if (!filtered) {
        return meanings.foldedLines();
    }
    const std::vector<std::uint32_t> rows = FilterRows(*mdb, view.filter);
    std::vector<FoldLine> lines;
    if (!view.folded) {
        lines.reserve(rows.size());
        for (const std::uint32_t row : rows) {
            lines.push_back(FoldLine{row});
        }
        return lines;
    }
    // A folded run belongs to one device and command and has no findings: it passes whole or not.
    std::vector<bool> passes(mdb->rows().size());
    for (const std::uint32_t row : rows) {
        passes[row] = true;
    }
    for (const FoldLine& line : meanings.foldedLines()) {
        if (passes[line.firstRow]) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace tolvan::monitor::analysis
