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

} // namespace tolvan::service
