#pragma once

#include "mdb/bus.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"

#include <memory>
#include <string>

namespace tolvan::test {

// The program's bus on the in-process virtual Tester, on virtual time.
struct SimBus {
    explicit SimBus(sim::SimConfig config = sim::SimConfig::Default()) : tester(clock, std::move(config)) {
        bus.link.clock = &clock;
        bus.link.debugFlags = 0x8000;
        bus.settings.Comport = "COM1";
        bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        bus.link.backendFactory = [this](const std::string&, int) {
            return std::make_unique<sim::InProcessLink>(tester);
        };
    }
    // What the device side counted so far.
    [[nodiscard]] sim::Ledger ledger() const { return tester.ledger(); }

    platform::FakeClock clock;
    sim::VirtualTester tester;
    mdb::Bus bus;
};

inline sim::SimConfig WithModel(const std::string& model) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = model;
    return config;
}

} // namespace tolvan::test
