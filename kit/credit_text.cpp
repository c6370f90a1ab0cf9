#include "kit/credit_text.h"

#include <array>
#include <charconv>

namespace tolvan::simulators {
namespace {

constexpr double kZeroCredit = 1e-10;

} // namespace

std::string FormatCredit(double value) {
    if (value < kZeroCredit) {
        value = 0;
    }
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0.00");
}

} // namespace tolvan::simulators
