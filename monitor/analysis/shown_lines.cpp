#include "monitor/analysis/shown_lines.h"

namespace tolvan::monitor::analysis {

std::optional<std::vector<FoldLine>> ShownLines(const RowMeanings& meanings, const ShownView& view) {
    const RecordingAnalysis* mdb = meanings.mdb();
    if (view.everyRow() || mdb == nullptr) {
        return std::nullopt;
    }
    const ExchangeFilter& filter = view.filter;
    if (!filter.address && !filter.command && !filter.findingsOnly) {
        return meanings.foldedLines();
    }
    const std::vector<Exchange>& ex = mdb->exchanges();
    // Sized at construction: GCC 12 at -O3 sees a null dereference in growing an empty vector<bool>.
    std::vector<bool> flagged(filter.findingsOnly ? ex.size() : 0U);
    if (filter.findingsOnly) {
        for (const Finding& f : mdb->findings()) {
            flagged[f.exchange] = true;
        }
    }
    // One look per exchange and per line, never per row: a million rows stay quick.
    const auto passes = [&](std::size_t i) {
        return (!filter.address || ex[i].address() == *filter.address) &&
               (!filter.command || ex[i].command() == *filter.command) &&
               (!filter.findingsOnly || flagged[i]);
    };
    std::vector<FoldLine> lines;
    if (!view.folded) {
        const std::size_t rows = mdb->rows().size();
        for (std::size_t i = 0; i < ex.size(); ++i) {
            if (passes(i)) {
                for (std::size_t r = ex[i].commandRow; r < mdb->endRow(i) && r < rows; ++r) {
                    lines.push_back(FoldLine{static_cast<std::uint32_t>(r)});
                }
            }
        }
        return lines;
    }
    // A folded run belongs to one exchange's device and command and has no findings: it passes
    // whole or not, as its first exchange does.
    std::size_t i = 0;
    for (const FoldLine& line : meanings.foldedLines()) {
        while (i + 1 < ex.size() && ex[i + 1].commandRow <= line.firstRow) {
            ++i;
        }
        if (i < ex.size() && ex[i].commandRow <= line.firstRow && passes(i)) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace tolvan::monitor::analysis
