#pragma once

#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <string>

namespace tolvan::hosts {

// Day, month, year - 2000, hour, minute, second of the local clock.
struct IrdaDate {
    int day = 1;
    int month = 1;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

[[nodiscard]] IrdaDate LocalIrdaDate(platform::WallTime when);

// The six fields in two-digit BCD, as the controller's clock takes them.
[[nodiscard]] std::array<std::uint8_t, 6> IrdaDateBcd(const IrdaDate& date);

// "05.03.21  09:07:02"
[[nodiscard]] std::string IrdaDateText(const IrdaDate& date);

} // namespace tolvan::hosts
