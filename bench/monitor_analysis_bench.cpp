// Reading a million-record MDB recording for its exchanges and findings, against plain decoding
// into the display rows of the same records; the figures compare as a ratio.
#include "monitor/analysis/recording_analysis.h"
#include "monitor/replay.h"

#include <benchmark/benchmark.h>

namespace {

using tolvan::monitor::CodedRecord;

std::vector<CodedRecord> pollTraffic(std::size_t records) {
    // POLL answered with a coin and acknowledged (seven records), then an idle POLL answered ACK
    // (three records).
    static const char* kExchanges[] = {"10640b", "000a0b", "400c52", "400a0c", "500a5e",
                                       "000600", "10ff0b", "000a0b", "50c800"};
    std::vector<CodedRecord> coded;
    coded.reserve(records);
    for (std::size_t i = 0; i < records; ++i) {
        coded.push_back(*tolvan::monitor::ParseCodedLine(kExchanges[i % std::size(kExchanges)]));
    }
    return coded;
}

const std::vector<CodedRecord>& million() {
    static const std::vector<CodedRecord> coded = pollTraffic(1000000);
    return coded;
}

void BM_DecodeMillionRecords(benchmark::State& state) {
    for (auto _ : state) {
        tolvan::monitor::MonitorRows rows;
        ReplayRecording(tolvan::monitor::MonitorVariant::Mdb, million(), rows);
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(million().size()));
}
BENCHMARK(BM_DecodeMillionRecords)->Unit(benchmark::kMillisecond);

void BM_AnalyseMillionRecords(benchmark::State& state) {
    for (auto _ : state) {
        tolvan::monitor::analysis::RecordingAnalysis analysis;
        for (const CodedRecord& c : million()) {
            analysis.add(c.record);
        }
        analysis.finish();
        benchmark::DoNotOptimize(analysis.findings().size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(million().size()));
}
BENCHMARK(BM_AnalyseMillionRecords)->Unit(benchmark::kMillisecond);

// The meaning of every exchange, as an export writes them; the window makes only a screenful.
void BM_MeaningOfEveryExchange(benchmark::State& state) {
    tolvan::monitor::analysis::RecordingAnalysis analysis;
    for (const CodedRecord& c : million()) {
        analysis.add(c.record);
    }
    analysis.finish();
    for (auto _ : state) {
        std::size_t chars = 0;
        for (std::size_t i = 0; i < analysis.exchanges().size(); ++i) {
            chars += analysis.meaning(i).size();
        }
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_MeaningOfEveryExchange)->Unit(benchmark::kMillisecond);

} // namespace
