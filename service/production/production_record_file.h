#pragma once

#include "service/production/production_records.h"

#include <string>
#include <string_view>

namespace tolvan::service {

// A goods-out or customer record file: the product word, one "#n" line per byte, "Version 1"
// without a line end. The product word names the family: "Tolvan" is a V20/V30 record (every
// file from before the family was kept is one), "Tolvan K5000" a K5000 record, which a reader
// that knows only V20/V30 records refuses. Both records share the format, so either file loads
// into either slot.
[[nodiscard]] std::string WriteProductionRecord(const ProductionRecordBytes& record,
                                                ProductionFamily family = ProductionFamily::V20V30);
// 0 with record and family filled, or kSettingsFileForeign / kSettingsFileIncomplete (then the
// wrong line's number in wrongLine, 1 the product word) with both unchanged.
[[nodiscard]] int ReadProductionRecord(std::string_view text, ProductionRecordBytes& record,
                                       ProductionFamily& family, int* wrongLine = nullptr);
// A V20/V30 record only: a K5000 record is kSettingsFileForeign.
[[nodiscard]] int ReadProductionRecord(std::string_view text, ProductionRecordBytes& record,
                                       int* wrongLine = nullptr);
// "table 35 byte 11 (...)": what a line of a record file holds; empty for the first and last.
[[nodiscard]] std::string ProductionRecordField(int line);

// The slot a record file is loaded into.
enum class ProductionSlot { GoodsOut, Customer };
// A record file into its slot, which is then loaded with the file's family; a refused file (the
// result of ReadProductionRecord) leaves the slot, its flag and its family as they were.
[[nodiscard]] int LoadProductionRecord(std::string_view text, ProductionSlot slot,
                                       ProductionRecords& records);

} // namespace tolvan::service
