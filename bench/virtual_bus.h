#pragma once

// A Bus on the in-process virtual Tester at real bus timing, on a fake clock, counting the MDB
// bytes exchanged: their bus time is the physical floor of whatever the program does on it.
#include "mdb/bus.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"

#include <memory>

namespace tolvan::bench {

// Counts the MDB bytes on the bus: message and checksum, the answer, the VMC's ACK.
class CountingLink final : public platform::ByteLink {
public:
    CountingLink(sim::VirtualTester& tester, long& busBytes) : inner_(tester), busBytes_(busBytes) {}
    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override {
        if (bytes.size() > 2 && bytes[1] == 0x88) {
            busBytes_ += static_cast<long>(bytes.size()) - 2 + 1;
        }
        return inner_.write(bytes, timeout);
    }
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override {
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
    sim::InProcessLink inner_;
    long& busBytes_;
};

struct VirtualBus {
    explicit VirtualBus(sim::SimConfig config) : tester(clock, withRealTiming(std::move(config))) {
        bus.link.clock = &clock;
        bus.link.debugFlags = 0x8000;
        bus.settings.Comport = "COM1";
        bus.link.backendFactory = [this](const std::string&, int) {
            return std::make_unique<CountingLink>(tester, busBytes);
        };
    }
    VirtualBus(const VirtualBus&) = delete;
    VirtualBus& operator=(const VirtualBus&) = delete;

    // The bus time of the bytes counted so far, in milliseconds: 11 bits a byte at 9600 baud.
    [[nodiscard]] double floorMs() const { return static_cast<double>(busBytes) * 11.0 * 1000.0 / 9600.0; }

    platform::FakeClock clock;
    sim::VirtualTester tester;
    long busBytes = 0;
    mdb::Bus bus;

private:
    static sim::SimConfig withRealTiming(sim::SimConfig config) {
        config.tester.timing = sim::Timing::Real;
        return config;
    }
};

} // namespace tolvan::bench
