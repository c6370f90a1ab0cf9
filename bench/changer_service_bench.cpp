// ChangerStartup and a full table read against the virtual Tester at real bus speed: the time the
// program takes (virtual clock) next to the bus time of the MDB bytes exchanged, the physical floor.
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "platform/fake_clock.h"
#include "service/changer_table_exchange.h"
#include "service/end_test.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using tolvan::platform::Milliseconds;

// Counts the MDB bytes on the bus: message and checksum, the answer, the VMC's ACK.
class CountingLink final : public tolvan::platform::ByteLink {
public:
    CountingLink(tolvan::sim::VirtualTester& tester, long& busBytes) : inner_(tester), busBytes_(busBytes) {}
    long write(std::span<const std::uint8_t> bytes, Milliseconds timeout) override {
        if (bytes.size() > 2 && bytes[1] == 0x88) {
            busBytes_ += static_cast<long>(bytes.size()) - 2 + 1;
        }
        return inner_.write(bytes, timeout);
    }
    long read(std::span<std::uint8_t> buffer, Milliseconds total, Milliseconds interval) override {
        const long n = inner_.read(buffer, total, interval);
        if (n == 2 && buffer[0] <= 1) {
            busBytes_ += 1;
            if (buffer[0] == 1) {
                busBytes_ += 1; // the ACK that follows an answer's last byte
            }
        }
        return n;
    }
    void purgeInput() override { inner_.purgeInput(); }

private:
    tolvan::sim::InProcessLink inner_;
    long& busBytes_;
};

template <typename Job>
void RealTiming(benchmark::State& state, Job job) {
    double programMs = 0;
    double floorMs = 0;
    for (auto _ : state) {
        tolvan::platform::FakeClock clock;
        tolvan::sim::SimConfig config = tolvan::sim::SimConfig::Default();
        config.tester.timing = tolvan::sim::Timing::Real;
        config.changer->model = "R2 SIX TUBE";
        tolvan::sim::VirtualTester tester(clock, config);
        long busBytes = 0;
        tolvan::mdb::Bus bus;
        bus.clock = &clock;
        bus.debugFlags = 0x8000;
        bus.settings.Comport = "COM1";
        bus.backendFactory = [&](const std::string&, int) {
            return std::make_unique<CountingLink>(tester, busBytes);
        };
        const int open = tolvan::mdb::OpenMdbSession(bus, 1);
        busBytes = 0;
        const auto start = clock.now();
        if (open != 0 || job(bus) != 0) {
            state.SkipWithError("the exchange failed");
            return;
        }
        programMs += static_cast<double>((clock.now() - start).count());
        floorMs += static_cast<double>(busBytes) * 11.0 * 1000.0 / 9600.0;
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

// The whole automatic end test of a hopper-fed V30: its virtual time next to the waits the test
// itself prescribes (a 200 ms tick per step, 500 ms before each coin, 200 ms before the security
// stock) and the bus time of the bytes exchanged; what is left is the program's own polling.
void BM_EndTestRealTiming(benchmark::State& state) {
    double totalMs = 0;
    double waitsMs = 0;
    double floorMs = 0;
    const tolvan::service::ProductionRecords records{true, {}, true, {}};
    for (auto _ : state) {
        tolvan::platform::FakeClock clock;
        tolvan::sim::SimConfig config = tolvan::sim::SimConfig::Default();
        config.tester.timing = tolvan::sim::Timing::Real;
        config.changer->model = "KAP-TO V30";
        for (tolvan::sim::ChangerCoin& coin : config.changer->coins) {
            coin.count = 0;
        }
        config.hopper = tolvan::sim::HopperSettings{};
        tolvan::sim::VirtualTester tester(clock, config);
        long busBytes = 0;
        tolvan::mdb::Bus bus;
        bus.clock = &clock;
        bus.debugFlags = 0x8000;
        bus.settings.Comport = "COM1";
        bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        bus.backendFactory = [&](const std::string&, int) {
            return std::make_unique<CountingLink>(tester, busBytes);
        };
        tolvan::service::EndTest test{records};
        test.start();
        int ticks = 0;
        const auto start = clock.now();
        while (test.running()) {
            test.tick(bus);
            ++ticks;
            (void)test.takeLines();
            if (test.running()) {
                clock.sleep(Milliseconds{tolvan::service::EndTest::kTickMs});
            }
        }
        if (!test.passed()) {
            state.SkipWithError("the end test failed");
            return;
        }
        const double total = static_cast<double>((clock.now() - start).count());
        // Every coin given, and the last payout that found the hopper empty.
        const int dispenses = test.view().coinsTested + test.view().coinsRejected + 1;
        totalMs += total;
        waitsMs += (ticks - 1) * 200.0 + dispenses * 500.0 + 200.0;
        floorMs += static_cast<double>(busBytes) * 11.0 * 1000.0 / 9600.0;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["endtest_ms"] = totalMs / n;
    state.counters["fixed_waits_ms"] = waitsMs / n;
    state.counters["bus_floor_ms"] = floorMs / n;
    state.counters["own_ms"] = (totalMs - waitsMs - floorMs) / n;
}

BENCHMARK(BM_ChangerStartupRealTiming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReadRealTiming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndTestRealTiming)->Unit(benchmark::kMillisecond);

} // namespace
