#include "monitor/analysis/bus_statistics.h"

#include <algorithm>
#include <array>

namespace tolvan::monitor::analysis {
namespace {

// The value at a rank of the sorted times (nearest rank).
std::int32_t rankValue(std::vector<std::int32_t>& times, std::size_t rank) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(rank), times.end());
    return times[rank];
}

} // namespace

std::vector<DeviceStatistics> BusStatistics(const RecordingAnalysis& analysis) {
    std::array<DeviceStatistics, 32> all{};
    std::array<std::vector<std::int32_t>, 32> times;
    const std::vector<Exchange>& ex = analysis.exchanges();
    for (const Exchange& e : ex) {
        const std::size_t d = e.address() >> 3U;
        DeviceStatistics& s = all.at(d);
        ++s.exchanges;
        const bool cashless = e.address() == 0x10 || e.address() == 0x60;
        if (e.command() == (cashless ? 2 : 3)) {
            ++s.polls;
            if (e.answered() && !e.ack) {
                ++s.events;
            }
        }
        if (e.answered()) {
            times.at(d).push_back(e.responseUs);
        }
    }
    for (const Finding& f : analysis.findings()) {
        if (f.severity == Severity::Error) {
            ++all.at(ex[f.exchange].address() >> 3U).errors;
        }
    }
    std::vector<DeviceStatistics> out;
    for (std::size_t d = 0; d < all.size(); ++d) {
        DeviceStatistics& s = all.at(d);
        if (s.exchanges == 0) {
            continue;
        }
        s.address = static_cast<std::uint8_t>(d << 3U);
        std::vector<std::int32_t>& t = times.at(d);
        if (!t.empty()) {
            const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
            s.minUs = *lo;
            s.maxUs = *hi;
            s.medianUs = rankValue(t, (t.size() - 1) / 2);
            // nearest rank: the smallest time at or above 99 % of the answers
            s.p99Us = rankValue(t, (t.size() * 99 + 99) / 100 - 1);
        }
        out.push_back(s);
    }
    return out;
}

} // namespace tolvan::monitor::analysis
