// The virtual Tester's cost per MDB exchange, and the bus time the same exchange takes at real speed.
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

using tolvan::platform::Milliseconds;

void PollExchange(benchmark::State& state, tolvan::sim::Timing timing) {
    tolvan::platform::FakeClock clock;
    tolvan::sim::SimConfig config = tolvan::sim::SimConfig::Default();
    config.tester.timing = timing;
    tolvan::sim::VirtualTester tester(clock, config);
    tolvan::sim::InProcessLink link(tester);
    const std::array<std::uint8_t, 3> poll{0x02, 0x88, 0x0B};
    std::array<std::uint8_t, 2> pair{};
    const auto start = clock.now();
    long polls = 0;
    for (auto _ : state) {
        link.write(poll, Milliseconds{100});
        while (link.read(pair, Milliseconds{100}, Milliseconds{20}) == 2 && pair[0] == 0) {
        }
        ++polls;
    }
    state.counters["virtual_ms_per_poll"] =
        polls == 0 ? 0.0 : static_cast<double>((clock.now() - start).count()) / static_cast<double>(polls);
}

void BM_PollFast(benchmark::State& state) {
    PollExchange(state, tolvan::sim::Timing::Fast);
}
void BM_PollRealTiming(benchmark::State& state) {
    PollExchange(state, tolvan::sim::Timing::Real);
}

BENCHMARK(BM_PollFast);
BENCHMARK(BM_PollRealTiming);

} // namespace
