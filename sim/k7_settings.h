#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan::sim {

struct K7Settings {
    int level = 1;
    std::uint16_t country = 0x1978; // BCD as sent
    std::uint8_t scaling = 5;
    std::uint8_t decimals = 2;
    std::uint8_t setupByte = 0;
    std::array<std::uint8_t, 8> block{};
    std::vector<std::uint8_t> credits{1, 2, 4, 10, 20, 40}; // index = coin type
    std::string manufacturer = "TLV";
    std::string serial = "SIM000000004";
    std::string model = "SIM K7";
    std::uint16_t software = 0x0100;     // BCD
    std::uint32_t features = 0x04000000; // first feature byte (identification byte 29) in the top byte
};

} // namespace tolvan::sim
