#pragma once

#include "service/production_records.h"

#include <string>
#include <string_view>

namespace tolvan::service {

// A goods-out or customer record file: "Tolvan", one "#n" line per byte, "Version 1" without a
// line end. Both records share the format, so either file loads into either slot.
[[nodiscard]] std::string WriteProductionRecord(const ProductionRecordBytes& record);
// 0 with record filled, or kSettingsFileForeign / kSettingsFileIncomplete with record unchanged.
[[nodiscard]] int ReadProductionRecord(std::string_view text, ProductionRecordBytes& record);

// The slot a record file is loaded into.
enum class ProductionSlot { GoodsOut, Customer };
// A record file into its slot, which is then loaded; a refused file (the result of
// ReadProductionRecord) leaves the slot and its flag as they were.
[[nodiscard]] int LoadProductionRecord(std::string_view text, ProductionSlot slot,
                                       ProductionRecords& records);

} // namespace tolvan::service
