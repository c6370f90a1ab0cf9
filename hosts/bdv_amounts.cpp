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

namespace {

// The places of a price text by power of ten: hundredths, tenths, ones, tens, hundreds, thousands.
std::optional<std::array<int, 6>> PricePlaces(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const std::size_t p = text.find('.');
    const auto c = [&text](std::size_t k) { return FromEnd(text, k); };
    if (p == std::string::npos) {
        return std::array<int, 6>{0, 0, c(1), c(2), c(3), c(4)};
    }
    if (p == 1) {
        return std::array<int, 6>{c(1), c(2), c(4), 0, 0, 0};
    }
    if (p == 2) {
        return std::array<int, 6>{c(1), c(2), c(4), c(5), 0, 0};
    }
    if (p == 3) {
        return std::array<int, 6>{0, c(1), c(3), c(4), c(5), 0};
    }
    return std::nullopt;
}

// The changer counts in units of 10^-(decimal position - 1): place j becomes digit j + shift.
int PlaceShift(int decimalPosition) {
    return decimalPosition == 1 ? -2 : decimalPosition == 2 ? -1 : decimalPosition == 4 ? 1 : 0;
}

} // namespace

std::optional<std::array<int, 5>> BdvPriceDigits(const std::string& text, int decimalPosition) {
    const auto places = PricePlaces(text);
    if (!places) {
        return std::nullopt;
    }
    const int shift = PlaceShift(decimalPosition);
    std::array<int, 5> digits{};
    for (int i = 0; i < 5; ++i) {
        const int from = i - shift;
        digits[static_cast<std::size_t>(i)] =
            from >= 0 && from < 6 ? (*places)[static_cast<std::size_t>(from)] : 0;
    }
    return digits;
}

bool BdvPriceCarried(const std::string& text, int decimalPosition) {
    const auto places = PricePlaces(text);
    if (!places) {
        return false;
    }
    const int shift = PlaceShift(decimalPosition);
    for (int j = 0; j < 6; ++j) {
        const int digit = j + shift;
        if ((*places)[static_cast<std::size_t>(j)] != 0 && (digit < 0 || digit > 4)) {
            return false;
        }
    }
    return true;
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

std::optional<std::uint8_t> SimplexVPriceByte(const std::array<int, 5>& d, int baseValue) {
    const int units = d[4] * 10000 + d[3] * 1000 + d[2] * 100 + d[1] * 10 + d[0];
    const int byte = units / baseValue;
    if (byte > 0xFF) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(byte);
}

} // namespace tolvan::hosts
