#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvan::sim {

struct BillValidatorSettings {
    int level = 1;
    std::uint16_t country = 0x1978; // BCD as sent
    std::uint16_t scaling = 100;
    std::uint8_t decimals = 2;
    std::uint16_t stackerCapacity = 500;
    int stacked = 0; // bills in the stacker at power-up
    bool escrow = true;
    std::vector<std::uint8_t> credits{5, 10, 20, 50}; // index = bill type, in scaling units
    std::string manufacturer = "TLV";
    std::string serial = "SIM000000002";
    std::string model = "SIM BILLVAL";
    std::uint16_t software = 0x0100; // BCD
    std::uint32_t features = 0;      // level 2 optional features
};

} // namespace tolvan::sim
