#include "monitor/monitor_date_line.h"

#include <cstdio>
#include <ctime>

namespace tolvan::monitor {

std::string MonitorDateLine(platform::WallTime when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Date : %d.%d.%d  Time : %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return buf;
}

} // namespace tolvan::monitor
