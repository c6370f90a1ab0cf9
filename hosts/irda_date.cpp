#include "hosts/irda_date.h"

#include <cstdio>
#include <ctime>

namespace tolvan::hosts {
namespace {

std::uint8_t Bcd(int value) {
    const int v = value % 100;
    return static_cast<std::uint8_t>((v / 10) * 16 + v % 10);
}

} // namespace

IrdaDate LocalIrdaDate(platform::WallTime when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900 - 2000,
            local.tm_hour, local.tm_min,     local.tm_sec};
}

std::array<std::uint8_t, 6> IrdaDateBcd(const IrdaDate& date) {
    return {Bcd(date.day),  Bcd(date.month),  Bcd(date.year),
            Bcd(date.hour), Bcd(date.minute), Bcd(date.second)};
}

std::string IrdaDateText(const IrdaDate& date) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%02d.%02d.%02d  %02d:%02d:%02d", date.day % 100,
                  date.month % 100, date.year % 100, date.hour % 100, date.minute % 100, date.second % 100);
    return text.data();
}

} // namespace tolvan::hosts
