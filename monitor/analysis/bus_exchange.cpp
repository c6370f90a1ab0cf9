#include "monitor/analysis/bus_exchange.h"

#include <algorithm>
#include <numeric>

namespace tolvan::monitor::analysis {

std::int32_t GapMicroseconds(const CaptureRecord& record) {
    if (record.coarseTime()) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(record.ticks()) * 8192);
    }
    return record.ticks() * 8;
}

std::int32_t IdleMicroseconds(const CaptureRecord& record) {
    return std::max(GapMicroseconds(record) - kMdbByteUs, 0);
}

bool ChecksumMatches(std::span<const std::uint8_t> block) {
    if (block.size() < 2) {
        return false;
    }
    const unsigned sum = std::accumulate(block.begin(), block.end() - 1, 0U);
    return (sum & 0xFFU) == block.back();
}

} // namespace tolvan::monitor::analysis
