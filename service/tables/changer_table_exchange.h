#pragma once

#include "mdb/bus.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tolvan::service {

inline constexpr int kTableUnexpected = 1001;
inline constexpr int kTableNoAnswer = 5100;
inline constexpr int kTableWrongLayout = 5200;
inline constexpr int kTableRefused = 5300;
inline constexpr int kTableNoBuffer = -1;

inline constexpr int kVariantV20V30 = 0;
inline constexpr int kVariantR2 = 1;
inline constexpr int kFirstMultiBlockRequest = 24;
inline constexpr int kFirstGenericWrite = 13;

// The user-visible number of a table code: code 2F is table 24.
[[nodiscard]] inline int TableNumber(int code) {
    return code - 0x17;
}

// Read request 0..23 into the changer data store; 24 and above: every block the changer announces
// appended to buffer (D1..D30 of each). variant picks the status and measurement layout of
// requests 0, 2 and 3 (0 V20/V30, 1 r²). Request 0 ends with the code 1..4 of a coin event that
// the changer reported during the exchange (the poll's further events stay in bus.changer).
int ReadChangerTable(mdb::Bus& bus, int request, int variant, std::vector<std::uint8_t>* buffer);
// Write request 0..12 from the store (with the family's unlock block); 13 and above: data in
// blocks of 30 to table code request.
int WriteChangerTable(mdb::Bus& bus, int request, std::span<const std::uint8_t> data = {});
// The simulator's write of table 40 (which = 10) or table 39 with the Tester in raw answer mode.
int WriteChangerTableRaw(mdb::Bus& bus, int which);

} // namespace tolvan::service
