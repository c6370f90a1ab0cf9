#pragma once

#include "monitor/analysis/recording_analysis.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvan::monitor::analysis {

// Which exchanges to show: a device's address, a command number (the low three bits of the
// address byte), only those with findings. Unset parts let everything through.
struct ExchangeFilter {
    std::optional<std::uint8_t> address;
    std::optional<std::uint8_t> command;
    bool findingsOnly = false;
};

// The display rows of the exchanges that pass, in order.
[[nodiscard]] std::vector<std::uint32_t> FilterRows(const RecordingAnalysis& analysis,
                                                    const ExchangeFilter& filter);

} // namespace tolvan::monitor::analysis
