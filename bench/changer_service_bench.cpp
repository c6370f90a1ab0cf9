// ChangerStartup and a full table read against the virtual Tester at real bus speed: the time the
// program takes (virtual clock) next to the bus time of the MDB bytes exchanged, the physical floor.
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "platform/fake_clock.h"
#include "service/changer_table_exchange.h"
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

BENCHMARK(BM_ChangerStartupRealTiming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableReadRealTiming)->Unit(benchmark::kMillisecond);

} // namespace
