#include "monitor/analysis/row_folding.h"

namespace tolvan::monitor::analysis {
namespace {

bool isPoll(const Exchange& e) {
    const bool cashless = e.address() == 0x10 || e.address() == 0x60;
    return e.command() == (cashless ? 2 : 3);
}

// The exchanges with findings, by index.
std::vector<bool> withFindings(const RecordingAnalysis& analysis) {
    std::vector<bool> out(analysis.exchanges().size());
    for (const Finding& f : analysis.findings()) {
        out[f.exchange] = true;
    }
    return out;
}

} // namespace

std::vector<FoldLine> UnfoldedLines(std::size_t rows) {
    std::vector<FoldLine> lines(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        lines[i].firstRow = static_cast<std::uint32_t>(i);
    }
    return lines;
}

std::vector<FoldLine> FoldPollRuns(const RecordingAnalysis& analysis) {
    const std::vector<Exchange>& ex = analysis.exchanges();
    const std::vector<bool> flagged = withFindings(analysis);
    const auto foldable = [&](std::size_t i) { return isPoll(ex[i]) && ex[i].ack && !flagged[i]; };
    const std::size_t rows = analysis.rows().size();
    std::vector<FoldLine> lines;
    lines.reserve(rows / 4);
    std::size_t row = 0;
    std::size_t i = 0;
    while (i < ex.size()) {
        std::size_t j = i;
        while (j < ex.size() && foldable(j) && ex[j].addressByte == ex[i].addressByte &&
               analysis.endRow(j) <= rows) {
            ++j;
        }
        if (j - i >= 2) {
            for (; row < ex[i].commandRow; ++row) {
                lines.push_back(FoldLine{static_cast<std::uint32_t>(row)});
            }
            const std::size_t end = analysis.endRow(j - 1);
            lines.push_back(FoldLine{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(end - row),
                                     static_cast<std::uint32_t>(j - i), ex[j - 1].start - ex[i].start});
            row = end;
            i = j;
        } else {
            ++i;
        }
    }
    for (; row < rows; ++row) {
        lines.push_back(FoldLine{static_cast<std::uint32_t>(row)});
    }
    return lines;
}

void UnfoldLine(std::vector<FoldLine>& lines, std::size_t line) {
    const FoldLine folded = lines[line];
    if (!folded.folded()) {
        return;
    }
    std::vector<FoldLine> rows(folded.rowCount);
    for (std::uint32_t k = 0; k < folded.rowCount; ++k) {
        rows[k].firstRow = folded.firstRow + k;
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(line), rows.begin(), rows.end());
}

std::vector<std::uint32_t> RowsOfLines(const std::vector<FoldLine>& lines) {
    std::vector<std::uint32_t> rows;
    for (const FoldLine& l : lines) {
        for (std::uint32_t k = 0; k < l.rowCount; ++k) {
            rows.push_back(l.firstRow + k);
        }
    }
    return rows;
}

std::string FoldText(const FoldLine& line) {
    const MicroSeconds ms = line.spanUs / 1000;
    return "POLL/ACK x " + std::to_string(line.exchanges) + " over " + std::to_string(ms) + " ms";
}

} // namespace tolvan::monitor::analysis
