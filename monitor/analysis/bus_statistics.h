#pragma once

#include "monitor/analysis/recording_analysis.h"

#include <cstdint>
#include <vector>

namespace tolvan::monitor::analysis {

// One device's share of a recording; response times in microseconds over its answered exchanges.
struct DeviceStatistics {
    std::uint8_t address = 0;
    std::uint64_t exchanges = 0;
    std::uint64_t polls = 0;
    std::uint64_t events = 0; // POLL answers other than a lone ACK
    std::uint64_t errors = 0; // findings of error severity
    std::int32_t minUs = 0;
    std::int32_t medianUs = 0;
    std::int32_t p99Us = 0;
    std::int32_t maxUs = 0;
    bool operator==(const DeviceStatistics&) const = default;
};

// Per device, by address.
[[nodiscard]] std::vector<DeviceStatistics> BusStatistics(const RecordingAnalysis& analysis);

} // namespace tolvan::monitor::analysis
