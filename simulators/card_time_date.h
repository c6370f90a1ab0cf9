#pragma once

#include <array>
#include <cstdint>

namespace tolvan::simulators {

// What the time/date dialog holds: plain numbers as typed, the weekday 1 (Monday) .. 7 (Sunday).
struct CardTimeDate {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int day = 1;
    int month = 1;
    int year = 0; // year - 2000
    int week = 1;
    int weekday = 1;
    bool summerTime = false;
    bool holiday = false;
};

// The data of WRITE TIME/DATE (after 17 03): year, month, day, hour, minute, second in BCD, the
// weekday, the week number (0..53) in BCD, summer time, holiday.
[[nodiscard]] std::array<std::uint8_t, 10> TimeDateBytes(const CardTimeDate& t);

// One step of a field's up or down button, wrapping round within first..last.
[[nodiscard]] int StepWrapped(int value, int step, int first, int last);

} // namespace tolvan::simulators
