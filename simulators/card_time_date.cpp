#include "simulators/card_time_date.h"

#include <algorithm>

namespace tolvan::simulators {
namespace {

constexpr int kLastWeek = 53;

std::uint8_t Bcd(int n) {
    return static_cast<std::uint8_t>(n + (n / 10) * 6);
}

} // namespace

std::array<std::uint8_t, 10> TimeDateBytes(const CardTimeDate& t) {
    // Friday is the last day told by its number; a weekend day that is not Saturday is Sunday.
    const int weekday = t.weekday <= 6 ? t.weekday : 7;
    return {Bcd(t.year),
            Bcd(t.month),
            Bcd(t.day),
            Bcd(t.hour),
            Bcd(t.minute),
            Bcd(t.second),
            static_cast<std::uint8_t>(weekday),
            Bcd(std::clamp(t.week, 0, kLastWeek)),
            static_cast<std::uint8_t>(t.summerTime ? 1 : 0),
            static_cast<std::uint8_t>(t.holiday ? 1 : 0)};
}

int StepWrapped(int value, int step, int first, int last) {
    const int span = last - first + 1;
    return first + ((value - first + step) % span + span) % span;
}

} // namespace tolvan::simulators
