#pragma once

#include "mdb/bus.h"
#include "mdb/mdb_exchange.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tolvan::service {

// The changer's answers in the file transport layer.
inline constexpr std::uint8_t kRetryDeny = 0x1C;
inline constexpr std::uint8_t kSendBlock = 0x1D;
inline constexpr std::uint8_t kOkToSend = 0x1E;
inline constexpr std::size_t kBlockData = 30;

using Block = std::array<std::uint8_t, kBlockData + 1>; // d0..d30

// 0F FE 08 00 10 nn 02.
[[nodiscard]] mdb::MdbAnswer RequestToSend(mdb::Bus& bus, int blocks);
// 0F FC 08 bb d0..d30.
[[nodiscard]] mdb::MdbAnswer SendBlock(mdb::Bus& bus, int number, const Block& block);
// 0F FD 08 00.
[[nodiscard]] mdb::MdbAnswer OkToSend(mdb::Bus& bus);

// d0 and the bytes behind it, 00 after them.
[[nodiscard]] Block MakeBlock(std::uint8_t d0, std::span<const std::uint8_t> bytes);
// FE 50 and the key text.
[[nodiscard]] Block UnlockBlock(std::string_view key);

// Data byte Dn of a SEND BLOCK answer (1D dest block D0..D30 check); 0 past its end.
[[nodiscard]] inline std::uint8_t D(const mdb::MdbAnswer& a, std::size_t n) {
    return a.at(3 + n);
}

} // namespace tolvan::service
