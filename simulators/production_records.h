#pragma once

#include <array>

namespace tolvan::simulators {

// The two setting records production writes to changers one after another: bytes 0..27 of the
// changer settings record, each with its "loaded" flag.
struct ProductionRecords {
    bool goodsOutLoaded = false;
    std::array<int, 28> goodsOut{};
    bool customerLoaded = false;
    std::array<int, 28> customer{};
};

} // namespace tolvan::simulators
