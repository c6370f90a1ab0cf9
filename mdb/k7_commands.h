#pragma once

#include "mdb/bus.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tolvan::mdb {

// 78 RESET: 0/1/2, 4001 no answer.
int K7Reset(Bus& bus);
// 79 SETUP into the changer's identification values and the K7 setup bytes.
int K7Setup(Bus& bus);
// 7B POLL: 0 idle, else the answer bytes kept in K7PollData and their number; 3100 no answer.
int K7Poll(Bus& bus);
// 7E with the 9 bytes of K7SettingsText.
int K7WriteSettings(Bus& bus);
// 7F 00 identification; K7Features from byte 29.
int K7ExpansionId(Bus& bus);
// RESET, one POLL, SETUP, identification, all coin types enabled.
int K7Startup(Bus& bus);
// 7C with four enable bytes; 3300 no answer.
int K7CoinType(Bus& bus, const std::array<std::uint8_t, 4>& enable);
// 7F 02 nn: the validator changes over to coin block nn (0 or 1). 0/1/2, 3001 no answer.
int K7SwitchBlock(Bus& bus, int block);
// The 9 data bytes of 7E: byte k = 16 × pair(2k) + pair(2k+1), pairs of decimal digits.
[[nodiscard]] std::array<std::uint8_t, 9> K7SettingsBytes(std::string_view text);

} // namespace tolvan::mdb
