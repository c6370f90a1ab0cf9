#pragma once

#include <cstdint>
#include <span>

namespace tolvan::hosts {

// The DDCMP block check: CRC-16 with the reflected polynomial 0xA001, start 0, no final inversion.
// Over a header and its own check it gives 0, so over a whole message it gives the data check.
[[nodiscard]] std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

} // namespace tolvan::hosts
