#pragma once

#include "mdb/bus.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"

#include <memory>
#include <regex>
#include <string>

namespace tolvan::test {

// The program's bus on the in-process virtual Tester, on virtual time.
struct SimBus {
    explicit SimBus(sim::SimConfig config = sim::SimConfig::Default()) : tester(clock, std::move(config)) {
        bus.clock = &clock;
        bus.debugFlags = 0x8000;
        bus.settings.Comport = "COM1";
        bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        bus.backendFactory = [this](const std::string&, int) {
            return std::make_unique<sim::InProcessLink>(tester);
        };
    }
    // A number of the ledger, e.g. "coins_in_value".
    [[nodiscard]] double ledger(const std::string& key) const {
        std::smatch m;
        const std::string json = tester.ledgerJson();
        return std::regex_search(json, m, std::regex("\"" + key + "\": ?([0-9.]+)")) ? std::stod(m[1]) : -1;
    }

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
