#pragma once

#include "monitor/analysis/exchange_filter.h"
#include "monitor/analysis/row_folding.h"
#include "monitor/analysis/row_meanings.h"

#include <optional>
#include <vector>

namespace tolvan::monitor::analysis {

// What a monitor shows of its rows: idle polls folded or not, and the exchanges a filter lets through.
struct ShownView {
    bool folded = false;
    ExchangeFilter filter;
    [[nodiscard]] bool everyRow() const {
        return !folded && !filter.address && !filter.command && !filter.findingsOnly;
    }
};

// The lines of the view in row order; none when every row is its own line (no map needed) or the
// recording has no exchanges to fold or filter.
[[nodiscard]] std::optional<std::vector<FoldLine>> ShownLines(const RowMeanings& meanings,
                                                              const ShownView& view);

} // namespace tolvan::monitor::analysis
