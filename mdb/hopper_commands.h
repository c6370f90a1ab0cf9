#pragma once

#include "mdb/bus.h"

#include <cstdint>

namespace tolvan::mdb {

inline constexpr int kHopperNoAnswer = 6001;
inline constexpr int kHopperPollNoAnswer = 6100;
inline constexpr int kHopperPayoutNoAnswer = 6200;
// The first byte of the hopper's POLL answer after a payout, followed by the coins it let go.
inline constexpr std::uint8_t kHopperPayoutReport = 0xA0;

// The MDB coin hopper at 58 that feeds coins into a changer at the end of production.
// 58 RESET, then POLL until it has told its reset: 0, the RESET's AckResult or kHopperPollNoAnswer.
int HopperStart(Bus& bus);
// 5D 00 00 00 01, one coin out of the hopper: AckResult, kHopperPayoutNoAnswer.
int HopperDispenseOne(Bus& bus);
// 5B POLL. 0 nothing to tell; 1 a payout report with the coins let go in dropped; 2 anything
// else; kHopperPollNoAnswer.
int HopperPoll(Bus& bus, int& dropped);

} // namespace tolvan::mdb
