#pragma once

#include "monitor/analysis/cctalk_analysis.h"
#include "monitor/analysis/recording_analysis.h"

#include <functional>
#include <string>

namespace tolvan::monitor::analysis {

// What a recording read as a stream settled since the last look: each finding with its meaning
// and exchange, each closed exchange with its bytes, each row whose exchange is closed with the
// meaning it shows (on the row that starts its exchange). Callbacks left empty are skipped.
struct MdbSettledSink {
    std::function<void(const Finding&, const std::string& meaning, const Exchange&)> finding;
    std::function<void(const Exchange&, const ExchangeBytes&)> exchange;
    std::function<void(std::size_t row, const MonitorRows& rows, std::size_t at, const std::string& meaning)>
        row;
};

// Hands out what the analysis settled, in order, and forgets it; after finish() everything left.
void TakeSettled(RecordingAnalysis& analysis, const MdbSettledSink& sink);

// The same for ccTalk: each finding with the meaning of its message.
void TakeSettled(CcTalkAnalysis& analysis,
                 const std::function<void(const Finding&, const std::string& meaning)>& finding);

} // namespace tolvan::monitor::analysis
