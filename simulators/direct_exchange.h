#pragma once

#include "mdb/bus.h"
#include "mdb/mdb_exchange.h"

#include <cstdint>
#include <functional>
#include <span>

namespace tolvan::simulators {

// A message the cashless simulator builds itself: up to two attempts, 500 ms after one without an
// answer; missed is told of each such attempt (1, 2).
mdb::MdbAnswer DirectExchange(mdb::Bus& bus, std::span<const std::uint8_t> message,
                              const std::function<void(int)>& missed = {});

// The result of a direct exchange's answer: 0 for 00, 1 for FF, 1000 another first byte, 3001 none.
[[nodiscard]] int DirectResult(const mdb::MdbAnswer& answer);

} // namespace tolvan::simulators
