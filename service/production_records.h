#pragma once

#include <array>

namespace tolvan::service {

// Bytes 0..27 of the V20/V30 settings record (table 35), as production writes it.
using ProductionRecordBytes = std::array<int, 28>;

// The two setting records production writes to changers one after another: the goods-out record
// (the state a changer leaves the factory in) and the customer record, each with its "loaded" flag.
struct ProductionRecords {
    bool goodsOutLoaded = false;
    ProductionRecordBytes goodsOut{};
    bool customerLoaded = false;
    ProductionRecordBytes customer{};
};

} // namespace tolvan::service
