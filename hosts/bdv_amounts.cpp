#include "hosts/bdv_amounts.h"

#include <cstdlib>

namespace tolvan::hosts {
namespace {

// The digit k places from the end (1 the last); 0 beyond the start or for a non-digit.
int FromEnd(const std::string& text, std::size_t k) {
    if (k > text.size()) {
        return 0;
    }
    const char c = text[text.size() - k];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace

std::string BdvAmountText(long long amount, int decimalPosition) {
    if (amount < 0) {
        return " - " + BdvAmountText(-amount, decimalPosition);
    }
    std::string digits = std::to_string(amount);
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    std::size_t point = std::string::npos;
    if (decimalPosition >= 2 && decimalPosition <= 6) {
        point = digits.size() - static_cast<std::size_t>(decimalPosition - 1);
        digits.insert(point, ".");
    }
    const std::size_t keep = point == std::string::npos ? digits.size() - 1 : point - 1;
    std::size_t first = 0;
    while (first < keep && digits[first] == '0') {
        ++first;
    }
    return digits.substr(first);
}

std::optional<std::array<int, 5>> BdvPriceDigits(const std::string& text, int decimalPosition) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Places by power of ten: hundredths, tenths, ones, tens, hundreds, thousands.
    std::array<int, 6> places{};
    const std::size_t p = text.find('.');
    const auto c = [&text](std::size_t k) { return FromEnd(text, k); };
    if (p == std::string::npos) {
        places = {0, 0, c(1), c(2), c(3), c(4)};
    } else if (p == 1) {
        places = {c(1), c(2), c(4), 0, 0, 0};
    } else if (p == 2) {
        places = {c(1), c(2), c(4), c(5), 0, 0};
    } else if (p == 3) {
        places = {0, c(1), c(3), c(4), c(5), 0};
    } else {
        return std::nullopt;
    }
    // The changer counts in units of 10^-(decimal position - 1).
    const int shift = decimalPosition == 1 ? -2 : decimalPosition == 2 ? -1 : decimalPosition == 4 ? 1 : 0;
    std::array<int, 5> digits{};
    for (int i = 0; i < 5; ++i) {
        const int from = i - shift;
        digits[static_cast<std::size_t>(i)] =
            from >= 0 && from < 6 ? places[static_cast<std::size_t>(from)] : 0;
    }
    return digits;
}

std::vector<std::uint8_t> BdvPriceBytes(const std::array<int, 5>& d, int n) {
    const auto first = static_cast<std::uint8_t>(d[1] * 16 + d[0]);
    const auto second = static_cast<std::uint8_t>(d[3] * 16 + d[2]);
    const auto third = static_cast<std::uint8_t>(d[4]);
    const int k = (256 - (first + second + third + n) % 256) % 256;
    return {first,
            second,
            third,
            static_cast<std::uint8_t>(n),
            static_cast<std::uint8_t>(k & 0x0F),
            static_cast<std::uint8_t>(k & 0xF0)};
}

std::uint8_t SimplexVPriceByte(const std::array<int, 5>& d, int baseValue) {
    const int units = d[4] * 10000 + d[3] * 1000 + d[2] * 100 + d[1] * 10 + d[0];
    return static_cast<std::uint8_t>((units / baseValue) & 0xFF);
}

} // namespace tolvan::hosts
