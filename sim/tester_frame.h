#pragma once

#include <cstdint>
#include <vector>

namespace tolvan::sim {

// One command frame from the PC: [length][command][data...], length counting command and data.
struct TesterFrame {
    std::uint8_t command = 0;
    std::vector<std::uint8_t> data;
};

} // namespace tolvan::sim
