#pragma once

#include "monitor/analysis/bus_exchange.h"

#include <array>
#include <cstdint>
#include <string>

namespace tolvan::monitor::analysis {

// What a device's SETUP answer said about its money: the scaling factor, the decimal places and
// the credit of each coin or bill type.
struct MoneyScale {
    bool known = false;
    std::uint16_t factor = 1;
    std::uint8_t decimals = 0;
    std::array<std::uint8_t, 16> credits{};
    bool operator==(const MoneyScale&) const = default;
};

struct DeviceScales {
    MoneyScale changer;
    MoneyScale validator;
    MoneyScale cashless;
    std::uint8_t cashlessMaxResponseSeconds = 0; // 0 until the reader's configuration is seen
    bool operator==(const DeviceScales&) const = default;
};

// Takes in a SETUP answer of the exchange; true when something changed.
bool UpdateScales(const Exchange& exchange, const ExchangeBytes& bytes, DeviceScales& scales);

// units times the factor with the decimals ("0.50"); without a SETUP seen, the units themselves.
[[nodiscard]] std::string MoneyText(const MoneyScale& scale, unsigned units);

} // namespace tolvan::monitor::analysis
