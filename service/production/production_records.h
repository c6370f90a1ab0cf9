#pragma once

#include <array>

namespace tolvan::service {

// Bytes 0..27 of the V20/V30 settings record (table 35), as production writes it.
using ProductionRecordBytes = std::array<int, 28>;

// The changer family a production record belongs to.
enum class ProductionFamily {
    V20V30, // table 35 as record bytes 0..27
    K5000,  // table 39 as record bytes 0..5, table 40 as bytes 6..25
};

// The two setting records production writes to changers one after another: the goods-out record
// (the state a changer leaves the factory in) and the customer record, each with its "loaded"
// flag and the family whose tables its bytes are.
struct ProductionRecords {
    bool goodsOutLoaded = false;
    ProductionRecordBytes goodsOut{};
    bool customerLoaded = false;
    ProductionRecordBytes customer{};
    ProductionFamily goodsOutFamily = ProductionFamily::V20V30;
    ProductionFamily customerFamily = ProductionFamily::V20V30;
};

} // namespace tolvan::service
