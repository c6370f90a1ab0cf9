#pragma once

#include "monitor/analysis/recording_analysis.h"

#include <array>
#include <cstdint>
#include <map>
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

// The statistics counted exchange by exchange, so a recording read as a stream needs only its
// response times' distinct values.
class BusStatisticsTally {
public:
    void add(const Exchange& e);
    // A finding of the exchange e.
    void add(const Finding& f, const Exchange& e);
    // Per device, by address.
    [[nodiscard]] std::vector<DeviceStatistics> result() const;

private:
    std::array<DeviceStatistics, 32> all_{};
    std::array<std::map<std::int32_t, std::uint64_t>, 32> times_;
};

// Per device, by address.
[[nodiscard]] std::vector<DeviceStatistics> BusStatistics(const RecordingAnalysis& analysis);

} // namespace tolvan::monitor::analysis
