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
    // The default values 7E writes and 7F 03 restores: cash-box shaft number and the sorting paths,
    // coin type 2k in the high nibble of block[k], 2k+1 in the low one (bits L, ML, MR, R from 3 down).
    std::uint8_t setupByte = 0;
    std::array<std::uint8_t, 8> block{};
    std::vector<std::uint8_t> credits{1, 2, 4, 10, 20, 40};            // coin block 0, index = coin type
    std::vector<std::uint8_t> credits1{0, 0, 4, 10, 20, 40, 100, 200}; // coin block 1
    int activeBlock = 0;
    int changeoverMs = 2000; // after 7F 02 the validator takes this long to change its coin block
    std::string manufacturer = "TLV";
    std::string serial = "SIM000000004";
    std::string model = "SIM K7";
    std::uint16_t software = 0x0100; // BCD
    // First feature byte (identification byte 29) in the top byte: bit 2 two coin blocks; bit 0 is
    // sent as the active block.
    std::uint32_t features = 0x04000000;
    std::array<std::uint8_t, 5> optionalFeatures{}; // the 7F 04 answer
};

} // namespace tolvan::sim
