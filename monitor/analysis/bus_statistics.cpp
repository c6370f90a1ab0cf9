#include "monitor/analysis/bus_statistics.h"

namespace tolvan::monitor::analysis {
namespace {

// The value at a rank (from 0) of the times in order, counted per distinct value.
std::int32_t rankValue(const std::map<std::int32_t, std::uint64_t>& times, std::uint64_t rank) {
    std::uint64_t below = 0;
    for (const auto& [us, count] : times) {
        below += count;
        if (rank < below) {
            return us;
        }
    }
    return times.rbegin()->first;
}

} // namespace

void BusStatisticsTally::add(const Exchange& e) {
    const std::size_t d = e.address() >> 3U;
    DeviceStatistics& s = all_.at(d);
    ++s.exchanges;
    const bool cashless = e.address() == 0x10 || e.address() == 0x60;
    if (e.command() == (cashless ? 2 : 3)) {
        ++s.polls;
        if (e.answered() && !e.ack) {
            ++s.events;
        }
    }
    if (e.answered()) {
        ++times_.at(d)[e.responseUs];
    }
}

void BusStatisticsTally::add(const Finding& f, const Exchange& e) {
    if (f.severity == Severity::Error) {
        ++all_.at(e.address() >> 3U).errors;
    }
}

std::vector<DeviceStatistics> BusStatisticsTally::result() const {
    std::vector<DeviceStatistics> out;
    for (std::size_t d = 0; d < all_.size(); ++d) {
        DeviceStatistics s = all_.at(d);
        if (s.exchanges == 0) {
            continue;
        }
        s.address = static_cast<std::uint8_t>(d << 3U);
        const std::map<std::int32_t, std::uint64_t>& t = times_.at(d);
        if (!t.empty()) {
            std::uint64_t n = 0;
            for (const auto& [us, count] : t) {
                n += count;
            }
            s.minUs = t.begin()->first;
            s.maxUs = t.rbegin()->first;
            s.medianUs = rankValue(t, (n - 1) / 2);
            // nearest rank: the smallest time at or above 99 % of the answers
            s.p99Us = rankValue(t, (n * 99 + 99) / 100 - 1);
        }
        out.push_back(s);
    }
    return out;
}

std::vector<DeviceStatistics> BusStatistics(const RecordingAnalysis& analysis) {
    BusStatisticsTally tally;
    for (const Exchange& e : analysis.exchanges()) {
        tally.add(e);
    }
    for (const Finding& f : analysis.findings()) {
        tally.add(f, analysis.exchange(f.exchange));
    }
    return tally.result();
}

} // namespace tolvan::monitor::analysis
