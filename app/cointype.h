#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tolvan::app {

// The 16-character enable mask as 4 bytes: eight two-digit decimal pairs, one per nibble, each
// read like atoi (so "1F" is 1). Byte k = 16 * pair(2k-1) + pair(2k), kept to 8 bits.
[[nodiscard]] std::array<std::uint8_t, 4> CointypeBytes(std::string_view text);

} // namespace tolvan::app
