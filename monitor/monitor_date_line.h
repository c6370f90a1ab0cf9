#pragma once

#include "platform/clock.h"

#include <string>

namespace tolvan::monitor {

// "Date : 14.12.2026  Time : 09:05" in local time: the date line of a recording and of a report.
[[nodiscard]] std::string MonitorDateLine(platform::WallTime when);

} // namespace tolvan::monitor
