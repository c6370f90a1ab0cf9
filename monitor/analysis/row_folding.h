#pragma once

#include "monitor/analysis/recording_analysis.h"

#include <cstdint>
#include <vector>

namespace tolvan::monitor::analysis {

// A line of the folded view: one display row, or a run of identical POLL/ACK exchanges folded
// into one line with their count and time span.
struct FoldLine {
    std::uint32_t firstRow = 0;
    std::uint32_t rowCount = 1;
    std::uint32_t exchanges = 0; // 0 for a plain row
    MicroSeconds spanUs = 0;     // first to last address byte of the run
    [[nodiscard]] bool folded() const { return exchanges > 0; }
    bool operator==(const FoldLine&) const = default;
};

// Every row its own line.
[[nodiscard]] std::vector<FoldLine> UnfoldedLines(std::size_t rows);
// Runs of at least two POLL exchanges answered by a lone ACK, to the same address byte and without
// findings, folded; every other row its own line.
[[nodiscard]] std::vector<FoldLine> FoldPollRuns(const RecordingAnalysis& analysis);
// Gives a folded line back its rows, in place.
void UnfoldLine(std::vector<FoldLine>& lines, std::size_t line);
// The rows the lines show, in order.
[[nodiscard]] std::vector<std::uint32_t> RowsOfLines(const std::vector<FoldLine>& lines);
// "POLL/ACK x 120 over 23,880 ms"-style text of a folded line: the count and the span.
[[nodiscard]] std::string FoldText(const FoldLine& line);

} // namespace tolvan::monitor::analysis
