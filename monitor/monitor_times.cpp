#include "monitor/monitor_times.h"

#include <cstdio>

namespace tolvan::monitor {
namespace {

// Integer part of ticks * 8.192, computed exactly.
std::int64_t coarseMilliseconds(int ticks) {
    return static_cast<std::int64_t>(ticks) * 8192 / 1000;
}

} // namespace

MicroSeconds AdvanceAbsoluteTime(MicroSeconds total, const CaptureRecord& record) {
    const std::int64_t t = coarseMilliseconds(record.ticks());
    return total + (record.coarseTime() ? t * 1000 : t);
}

std::string ResponseText(const CaptureRecord& record) {
    if (record.coarseTime()) {
        return std::to_string(coarseMilliseconds(record.ticks())) + " ms";
    }
    return std::to_string(record.ticks() * 8) + " us";
}

std::string AbsoluteTimeText(MicroSeconds total) {
    if (total < 1000) {
        return "00:00,000";
    }
    char buf[48];
    if (total < 1000000) {
        std::snprintf(buf, sizeof buf, "00:00,%03lld", static_cast<long long>(total / 1000));
        return buf;
    }
    const long long seconds = total / 1000000;
    const long long millis = (total % 1000000) / 1000;
    if (seconds < 60) {
        std::snprintf(buf, sizeof buf, "00:%02lld,%03lld", seconds, millis);
    } else {
        std::snprintf(buf, sizeof buf, "%02lld:%02lld,%03lld", seconds / 60, seconds % 60, millis);
    }
    return buf;
}

} // namespace tolvan::monitor
