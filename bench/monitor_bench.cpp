// A day of traffic must decode at once: parse and replay a million-record recording.
#include "monitor/monitor_file.h"
#include "monitor/replay.h"

#include <benchmark/benchmark.h>

namespace {

tolvan::monitor::MonitorRecording pollTraffic(std::size_t records) {
    // POLL 0B 0B, answer 02 00 02*, ACK 00: seven records per exchange.
    static const char* kExchange[] = {"10640b", "000a0b", "400c02", "400a00", "500a02", "000600", "10ff0b"};
    tolvan::monitor::MonitorRecording rec;
    rec.dateLine = "Date : 14.12.2026  Time : 05:07";
    rec.coded.reserve(records);
    for (std::size_t i = 0; i < records; ++i) {
        rec.coded.push_back(*tolvan::monitor::ParseCodedLine(kExchange[i % 7]));
    }
    return rec;
}

void BM_ParseMonitorFile(benchmark::State& state) {
    const std::string bytes = MonitorFileBytes(tolvan::monitor::MonitorVariant::Mdb, pollTraffic(1000000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseMonitorFile(tolvan::monitor::MonitorVariant::Mdb, bytes));
    }
}
BENCHMARK(BM_ParseMonitorFile)->Unit(benchmark::kMillisecond);

void BM_ReplayMillionRecords(benchmark::State& state) {
    const auto rec = pollTraffic(1000000);
    for (auto _ : state) {
        tolvan::monitor::MonitorRows rows;
        ReplayRecording(tolvan::monitor::MonitorVariant::Mdb, rec.coded, rows);
        benchmark::DoNotOptimize(rows.size());
    }
    // Records per second of CPU time: on a shared machine the wall time says more about the load.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rec.coded.size()));
}
BENCHMARK(BM_ReplayMillionRecords)->Unit(benchmark::kMillisecond);

} // namespace
