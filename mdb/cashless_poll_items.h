#pragma once

#include "mdb/cashless_reader.h"

#include <cstdint>
#include <vector>

namespace tolvan::mdb {

// One item of a cashless reader's POLL answer: its code (JUST RESET 00, BEGIN SESSION 03, VEND
// APPROVED 05, END SESSION 07, DIAGNOSTICS RESPONSE FF, ...) and the data bytes that belong to it.
struct CashlessPollItem {
    int code = 0;
    std::vector<std::uint8_t> data;
};

// The items of the last multi-byte POLL answer in reader.pollData, in order; the checksum is left
// out. Each code takes the data bytes the MDB cashless command set gives it at the reader's level;
// an item cut short by the end of the answer keeps the bytes that came.
[[nodiscard]] std::vector<CashlessPollItem> CashlessPollItems(const CashlessReader& reader);

// A READER CONFIG DATA item (01) taken into the reader's state: level, country, scale factor,
// decimal places, response time and options; bytes a short item lacks count as 0.
void ApplyReaderConfig(CashlessReader& reader, const CashlessPollItem& item);

// The 16-bit amount of an item's first two data bytes (funds, approved price, revalue limit) in
// currency units; 0 when they are missing or the reader's scale factor is unknown.
[[nodiscard]] double CashlessItemAmount(const CashlessReader& reader, const CashlessPollItem& item);

} // namespace tolvan::mdb
