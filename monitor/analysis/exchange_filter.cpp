#include "monitor/analysis/exchange_filter.h"

namespace tolvan::monitor::analysis {

std::vector<std::uint32_t> FilterRows(const RecordingAnalysis& analysis, const ExchangeFilter& filter) {
    const std::vector<Exchange>& ex = analysis.exchanges();
    std::vector<bool> flagged;
    if (filter.findingsOnly) {
        flagged.resize(ex.size());
        for (const Finding& f : analysis.findings()) {
            flagged[f.exchange] = true;
        }
    }
    const std::size_t rows = analysis.rows().size();
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < ex.size(); ++i) {
        if ((filter.address && ex[i].address() != *filter.address) ||
            (filter.command && ex[i].command() != *filter.command) || (filter.findingsOnly && !flagged[i])) {
            continue;
        }
        for (std::size_t r = ex[i].commandRow; r < analysis.endRow(i) && r < rows; ++r) {
            out.push_back(static_cast<std::uint32_t>(r));
        }
    }
    return out;
}

} // namespace tolvan::monitor::analysis
