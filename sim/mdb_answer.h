#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvan::sim {

inline constexpr std::uint8_t kMdbAck = 0x00;
inline constexpr std::uint8_t kMdbRet = 0xAA;
inline constexpr std::uint8_t kMdbNak = 0xFF;

// Sum of the bytes modulo 256, the checksum of every MDB block.
[[nodiscard]] std::uint8_t MdbChecksum(std::span<const std::uint8_t> bytes);

// The bytes a peripheral puts on the bus; the last one carries the mode bit. Empty: no answer.
struct BusAnswer {
    std::vector<std::uint8_t> bytes;

    [[nodiscard]] static BusAnswer Silence() { return {}; }
    [[nodiscard]] static BusAnswer Ack() { return {{kMdbAck}}; }
    [[nodiscard]] static BusAnswer Nak() { return {{kMdbNak}}; }
    // Data bytes followed by their checksum.
    [[nodiscard]] static BusAnswer Data(std::span<const std::uint8_t> data);

    [[nodiscard]] bool silent() const { return bytes.empty(); }
    [[nodiscard]] bool lone() const { return bytes.size() == 1; }
};

} // namespace tolvan::sim
