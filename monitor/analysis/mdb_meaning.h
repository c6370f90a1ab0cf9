#pragma once

#include "monitor/analysis/bus_exchange.h"
#include "monitor/analysis/device_scales.h"

#include <string>

namespace tolvan::monitor::analysis {

// The device an address belongs to ("changer", "bill validator", "cashless", ...).
[[nodiscard]] std::string MdbDeviceName(std::uint8_t address);
// The command's name ("POLL", "VEND REQUEST"); empty when the device or command is unknown.
[[nodiscard]] std::string MdbCommandName(const Exchange& exchange, const ExchangeBytes& bytes);

// What the exchange means: device, command with its values, and the answer decoded with the
// scales seen so far ("changer POLL: coin 0.50 to tube 2 (12 in tube)"). Unknown or damaged
// parts are said to be so.
[[nodiscard]] std::string MdbMeaning(const Exchange& exchange, const ExchangeBytes& bytes,
                                     const DeviceScales& scales);

} // namespace tolvan::monitor::analysis
