#include "monitor/analysis/settled_parts.h"

namespace tolvan::monitor::analysis {

void TakeSettled(RecordingAnalysis& analysis, const MdbSettledSink& sink) {
    if (sink.finding) {
        for (const Finding& f : analysis.findings()) {
            sink.finding(f, analysis.meaning(f.exchange), analysis.exchange(f.exchange));
        }
    }
    const std::size_t first = analysis.firstExchange();
    const std::size_t settled = analysis.settledExchanges();
    if (sink.exchange) {
        for (std::size_t i = first; i < settled; ++i) {
            sink.exchange(analysis.exchange(i), analysis.bytes(i));
        }
    }
    if (sink.row) {
        // The rows before the open exchange's first are complete, and so are their exchanges.
        const MonitorRows& rows = analysis.rows();
        const std::size_t base = analysis.firstRow();
        const std::size_t end =
            settled < first + analysis.exchanges().size()
                ? std::min<std::size_t>(analysis.exchange(settled).commandRow, base + rows.size())
                : base + rows.size();
        for (std::size_t r = base; r < end; ++r) {
            const auto ex = analysis.exchangeOfRow(r);
            const bool starts = ex && analysis.exchange(*ex).commandRow == r;
            sink.row(r, rows, r - base, starts ? analysis.meaning(*ex) : std::string{});
        }
    }
    analysis.forgetSettled();
}

void TakeSettled(CcTalkAnalysis& analysis,
                 const std::function<void(const Finding&, const std::string& meaning)>& finding) {
    for (const Finding& f : analysis.findings()) {
        finding(f, analysis.meaning(f.exchange));
    }
    analysis.forgetSettled();
}

} // namespace tolvan::monitor::analysis
