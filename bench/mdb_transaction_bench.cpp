// MdbTransaction round trips: over the in-memory link (our own cost alone) and over a
// pseudo-terminal pair with a minimal peer that answers every MDB frame (our cost plus the kernel's).
// A real exchange at 9600 baud takes about 3.5 ms; our share must stay under 1% of it.
#include "link/port.h"
#include "link/scripted_link.h"
#include "mdb/bus.h"
#include "mdb/mdb_transaction.h"
#include "platform/debug_flags.h"
#include "platform/fake_clock.h"
#include "platform/real_clock.h"

#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace tolvan;

const link::Bytes kPollFrame{0x02, 0x88, 0x0B};
const link::Bytes kCoinEvent{0x00, 0x52, 0x00, 0x0A, 0x01, 0x5C};
const link::Bytes kAck{0x02, 0x86, 0x00};
const std::array<std::uint8_t, 1> kPoll{0x0B};

void MdbTransactionInMemory(benchmark::State& state) {
    platform::FakeClock clock;
    mdb::Bus bus;
    bus.link.clock = &clock;
    bus.link.debugFlags = platform::kDebugFlagsRead;
    bus.link.tester.TesterReadMode = 1;
    auto scripted = std::make_unique<link::ScriptedLink>(clock);
    link::ScriptedLink& wire = *scripted;
    bus.link.link.connection = std::move(scripted);
    std::array<std::uint8_t, 75> answer{};
    for (auto _ : state) {
        wire.rewind({{kPollFrame, {link::ScriptedLink::Data(kCoinEvent)}}});
        benchmark::DoNotOptimize(mdb::MdbTransaction(bus.link, kPoll, answer));
    }
    state.counters["transactions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MdbTransactionInMemory)->Unit(benchmark::kMicrosecond);

// Answers each 88 frame with a coin event and swallows the acknowledge.
void servePeer(int master, const std::atomic<bool>& stop) {
    std::array<std::uint8_t, 64> frame{};
    std::size_t have = 0;
    while (!stop) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        const ssize_t n = ::read(master, frame.data() + have, frame.size() - have);
        if (n <= 0) {
            continue;
        }
        have += static_cast<std::size_t>(n);
        while (have > 0 && have >= static_cast<std::size_t>(frame[0]) + 1) {
            const std::size_t len = static_cast<std::size_t>(frame[0]) + 1;
            if (frame[1] == 0x88) {
                ::write(master, kCoinEvent.data(), kCoinEvent.size());
            }
            std::copy(frame.begin() + static_cast<std::ptrdiff_t>(len),
                      frame.begin() + static_cast<std::ptrdiff_t>(have), frame.begin());
            have -= len;
        }
    }
}

void MdbTransactionOverPty(benchmark::State& state) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    platform::RealClock clock;
    mdb::Bus bus;
    bus.link.clock = &clock;
    bus.link.debugFlags = platform::kDebugFlagsRead;
    if (link::PortOpenDevice(bus.link, ::ptsname(master), link::kDefaultBaudRate) != 0) {
        state.SkipWithError("cannot open the pseudo-terminal");
        ::close(master);
        return;
    }
    bus.link.tester.TesterReadMode = 1;
    std::atomic<bool> stop{false};
    std::thread peer([&] { servePeer(master, stop); });
    std::array<std::uint8_t, 75> answer{};
    for (auto _ : state) {
        if (mdb::MdbTransaction(bus.link, kPoll, answer) != 3) {
            state.SkipWithError("peer did not answer");
            break;
        }
    }
    state.counters["transactions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    stop = true;
    peer.join();
    link::PortClose(bus.link);
    ::close(master);
}
BENCHMARK(MdbTransactionOverPty)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
