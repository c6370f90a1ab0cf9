#pragma once

#include "mdb/bus.h"

#include <array>
#include <cstdint>
#include <string>

namespace tolvan::mdb {

// 7F 01: the default values now held; K7SetupByte from answer byte 5 and K7SetupBlock from bytes
// 6..13 (counting from 1), each only when received. 0, or 3001 no answer.
int K7ReadDefaults(Bus& bus);
// The K7SettingsText of 9 data bytes: per byte its high and its low nibble as two decimal digits.
[[nodiscard]] std::string K7SettingsTextOf(const std::array<std::uint8_t, 9>& bytes);

} // namespace tolvan::mdb
