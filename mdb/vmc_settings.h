#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tolvan::mdb {

// The settings the command sets use, copied from the settings record by the caller.
struct VmcSettings {
    std::string Comport = "COM1";
    std::array<std::uint8_t, 4> Cointype{0xFF, 0xFF, 0xFF, 0xFF}; // COIN TYPE / BILL TYPE bytes
    int Simulator = 0;                                            // bit 1: alternative payout
    double TokenA = 0.0;
    double TokenB = 0.0;
    double TokenC = 0.0;
    std::string Price1;
    std::string Price2;
    std::string Price3;
};

} // namespace tolvan::mdb
