// ChangerStartup and a full table read against the virtual Tester at real bus speed: the time the
// program takes (virtual clock) next to the bus time of the MDB bytes exchanged, the physical floor.
#include "bench/virtual_bus.h"
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/end_test/end_test.h"
#include "service/tables/changer_table_exchange.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using tolvan::platform::Milliseconds;

double Ms(Milliseconds d) {
    return static_cast<double>(d.count());
}

template <typename Job>
void RealTiming(benchmark::State& state, Job job) {
    double programMs = 0;
    double floorMs = 0;
    for (auto _ : state) {
        tolvan::sim::SimConfig config = tolvan::sim::SimConfig::Default();
        config.changer->model = "R2 SIX TUBE";
        tolvan::bench::VirtualBus v(config);
        const int open = tolvan::mdb::OpenMdbSession(v.bus, 1);
        v.busBytes = 0;
        const auto start = v.clock.now();
        if (open != 0 || job(v.bus) != 0) {
            state.SkipWithError("the exchange failed");
            return;
        }
        programMs += Ms(v.clock.now() - start);
        floorMs += v.floorMs();
    }
    state.counters["program_ms"] = programMs / static_cast<double>(state.iterations());
    state.counters["bus_floor_ms"] = floorMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = floorMs > 0 ? programMs / floorMs : 0.0;
}

void BM_ChangerStartupRealTiming(benchmark::State& state) {
    RealTiming(state, [](tolvan::mdb::Bus& bus) { return tolvan::mdb::ChangerStartup(bus); });
}

void BM_TableReadRealTiming(benchmark::State& state) {
    RealTiming(state, [](tolvan::mdb::Bus& bus) {
        std::vector<std::uint8_t> buffer;
        const int r = tolvan::mdb::ChangerStartup(bus);
        return r != 0 ? r : tolvan::service::ReadChangerTable(bus, 0x60, 1, &buffer);
    });
}

// The waits a tick of this step holds by itself: 100 ms after the changer's RESET, 500 ms before
// each coin, 200 ms before the security stock.
Milliseconds StepWait(int step) {
    switch (step) {
    case 1:
        return Milliseconds{100};
    case 7:
        return Milliseconds{500};
    case 10:
        return Milliseconds{200};
    default:
        return Milliseconds{0};
    }
}

int CoinsPaid(const tolvan::sim::Ledger& ledger) {
    int n = 0;
    for (int type = 0; type < 16; ++type) {
        n += ledger.coins(type).paid;
    }
    return n;
}

// The whole automatic end test of a hopper-fed V30 on the same tick schedule as RunEndTest. Per
// tick the least it can take is its 200 ms, or its own waits, the bus time of its bytes and the
// changer's payout time when they are longer; whatever a tick takes beyond that is the program's
// own. The fixed waits are the ticks' 200 ms and their own waits.
void BM_EndTestRealTiming(benchmark::State& state) {
    double totalMs = 0;
    double waitsMs = 0;
    double floorMs = 0;
    double payoutMs = 0;
    double ownMs = 0;
    const tolvan::service::ProductionRecords records{true, {}, true, {}};
    for (auto _ : state) {
        tolvan::sim::SimConfig config = tolvan::sim::SimConfig::Default();
        config.changer->model = "KAP-TO V30";
        for (tolvan::sim::ChangerCoin& coin : config.changer->coins) {
            coin.count = 0;
        }
        config.hopper = tolvan::sim::HopperSettings{};
        const Milliseconds perCoin = config.changer->payoutPerCoin;
        tolvan::bench::VirtualBus v(config);
        v.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        tolvan::service::EndTest test{records};
        test.start();
        const auto start = v.clock.now();
        int paidBefore = 0;
        while (test.running()) {
            const int step = test.view().step;
            const auto tickStart = v.clock.now();
            const double floorBefore = v.floorMs();
            test.tick(v.bus);
            (void)test.takeLines();
            const int paid = CoinsPaid(v.tester.ledger());
            const double payout = Ms(perCoin) * (paid - paidBefore);
            paidBefore = paid;
            const Milliseconds wait = tolvan::service::WaitToNextTick(tickStart, v.clock.now());
            if (test.running()) {
                v.clock.sleep(wait);
            }
            const double least = Ms(StepWait(step)) + (v.floorMs() - floorBefore) + payout;
            const double tick = test.running() ? Ms(Milliseconds{tolvan::service::EndTest::kTickMs}) : 0.0;
            waitsMs += std::max(tick, Ms(StepWait(step)));
            ownMs += Ms(v.clock.now() - tickStart) - std::max(tick, least);
            payoutMs += payout;
        }
        if (!test.passed()) {
            state.SkipWithError("the end test failed");
            return;
        }
        totalMs += Ms(v.clock.now() - start);
        floorMs += v.floorMs();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["endtest_ms"] = totalMs / n;
    state.counters["fixed_waits_ms"] = waitsMs / n;
    state.counters["bus_floor_ms"] = floorMs / n;
    state.counters["payout_ms"] = payoutMs / n;
    state.counters["own_ms"] = ownMs / n;
    state.counters["own_pct"] = waitsMs > 0 ? 100.0 * ownMs / waitsMs : 0.0;
}

BENCHMARK(BM_ChangerStartupRealTiming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReadRealTiming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndTestRealTiming)->Unit(benchmark::kMillisecond);

} // namespace
