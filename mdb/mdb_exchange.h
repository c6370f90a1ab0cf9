#pragma once

#include "mdb/bus.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace tolvan::mdb {

// One answer of MdbTransaction, read only within what came back.
struct MdbAnswer {
    std::array<std::uint8_t, 75> bytes{};
    int result = 0; // 0 none, 1 a single byte, n+1 for n data bytes and the checksum

    [[nodiscard]] bool none() const { return result == 0; }
    [[nodiscard]] bool single() const { return result == 1; }
    [[nodiscard]] bool ack() const { return result == 1 && bytes[0] == 0x00; }
    // Data bytes, checksum excluded; 0 for a single byte.
    [[nodiscard]] std::size_t size() const { return result >= 2 ? static_cast<std::size_t>(result - 1) : 0; }
    // Data byte i, 0 past the end of the answer.
    [[nodiscard]] std::uint8_t at(std::size_t i) const { return i < size() ? bytes[i] : 0; }
    [[nodiscard]] std::span<const std::uint8_t> data() const { return {bytes.data(), size()}; }
    // The first byte: the single byte, or the first data byte.
    [[nodiscard]] std::uint8_t first() const { return result > 0 ? bytes[0] : 0; }
};

[[nodiscard]] MdbAnswer Exchange(Bus& bus, std::span<const std::uint8_t> message);
[[nodiscard]] MdbAnswer Exchange(Bus& bus, std::initializer_list<std::uint8_t> message);

// 0 ACK, 1 NAK, 2 anything else; noAnswer when nothing came.
[[nodiscard]] int AckResult(const MdbAnswer& answer, int noAnswer);

// Uppercase hexadecimal pairs without separators.
[[nodiscard]] std::string HexText(std::span<const std::uint8_t> bytes);

// Decimal of two BCD bytes: 19 78 gives 1978.
[[nodiscard]] int BcdNumber(std::uint8_t high, std::uint8_t low);

// credit × scaling / 10^decimals, for any number of decimal places.
[[nodiscard]] double ScaledValue(int credit, int scaling, int decimals);

// Text of the bytes [from, from+width) of the answer, ending early where the answer ends.
[[nodiscard]] std::string AnswerText(const MdbAnswer& answer, std::size_t from, std::size_t width);

} // namespace tolvan::mdb
